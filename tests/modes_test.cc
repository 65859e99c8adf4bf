// Whole modes of the program in-process, over a temporary board tree.
#include "app/modes.h"

#include <filesystem>
#include <functional>

#include "config/config_record.h"
#include "core/banner.h"
#include "doubles/captured_streams.h"
#include "doubles/faulty_file_system.h"
#include "doubles/fixed_clock.h"
#include "doubles/map_environment.h"
#include "doubles/memory_system_log.h"
#include "doubles/scripted_console.h"
#include "gtest/gtest.h"
#include "modes_test.h"
#include "support/host_facts.h"
#include "support/process.h"
#include "support/temp_dir.h"

namespace vexo {
namespace {

TEST(CommandTail, BlanksAndCaseAsDosGivesThem) {
  const struct {
    std::vector<std::string> args;
    std::string tail;
  } cases[] = {
      {{}, ""},
      {{"  ", " "}, ""},
      {{"/path=c:\\bbs\\calls"}, "/PATH=C:\\BBS\\CALLS"},
      {{"/path=C:\\BBS "}, "/PATH=C:\\BBS "},
      {{"  /init"}, "/INIT"},
      {{"\t/INIT"}, "\t/INIT"},
      {{"/PATH=C:\\My", "Board"}, "/PATH=C:\\MY BOARD"},
      {{std::string("/INIT\0X", 7)}, "/INIT"},
      {{"/\xe9t\xe9"}, "/\xe9T\xe9"},  // only a-z change
  };
  for (const auto& c : cases) EXPECT_EQ(CommandTail(c.args), c.tail) << c.tail;
}

TEST_F(ModesTest, UnknownOptionsShowTheUsageScreenAndLogNothing) {
  for (std::string_view tail :
       {"", "   ", "/PATHS", "/CURREN", "\t/INIT", "/HELP"}) {
    EXPECT_EQ(Run(tail), 0) << tail;
    EXPECT_EQ(Row(1), kBanner[0]) << tail;
    EXPECT_EQ(screen_.At(5, 1).byte, 201) << tail;
    EXPECT_EQ(Row(7),
              "\xBA Usage: VEXO <option>" + std::string(57, ' ') + "\xBA")
        << tail;
    EXPECT_FALSE(dir_.Exists("VEXO.LOG")) << tail;
  }
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_.path()), {}),
            0);
}

TEST_F(ModesTest, InitWritesTodaysDateAndNoLog) {
  EXPECT_EQ(Run("/initialize"), 0);
  EXPECT_EQ(dir_.Read("VEXO.DDF"), "03-18-1999\r\n");
  EXPECT_FALSE(dir_.Exists("VEXO.LOG"));
  EXPECT_EQ(Row(5), "");
  EXPECT_EQ(Row(6), "-=[ Checking Parametre ]=-");
  EXPECT_EQ(Row(7), "-=[ Creating new VEXO.DDF (Daily Data File) ]=-");
}

TEST_F(ModesTest, MissingConfigurationStop) {
  dir_.MakeDir("CALLS");
  EXPECT_EQ(Run("/PATH=calls"), 1);
  EXPECT_EQ(Row(7), "-=[ Using Parametre: /PATH=CALLS\\ ]=-");
  EXPECT_EQ(Row(8), "-=[ Reading Configuration file ]=-");
  EXPECT_EQ(Row(9),
            "VEXO.CFG cannot be found on current directory or in DOS "
            "environment!  Please");
  EXPECT_EQ(Row(10),
            "change the directory where VEXO.CFG can be found or run VEXO "
            "again with");
  EXPECT_EQ(Row(11), "/CONFIG option to configure your VEXO!");
  EXPECT_EQ(screen_.bells(), 1);
  EXPECT_EQ(
      dir_.Read("CALLS/VEXO.LOG"),
      CrLf({"21:05:07 | 03-18-1999 [VEXO]: Vexo v4.10 - Logfile Opened",
            "21:05:07 | 03-18-1999 [VEXO]: Error when opening configuration "
            "file",
            "21:05:07 | 03-18-1999 [VEXO]: Exit to DOS",
            "21:05:07 | 03-18-1999 [VEXO]: Vexo v4.10 - Logfile Closed", ""}));
  EXPECT_EQ(stdout_, "");
  // The sysop is told which file was looked for, as a fatal stop tells it.
  EXPECT_EQ(stderr_, "vexo: CALLS\\VEXO.CFG -> " + dir_.Path("CALLS/VEXO.CFG") +
                         ": " + support::NoSuchFileWords() + "\n");
}

TEST_F(ModesTest, PathTakesTheDirectoryAsTyped) {
  const struct {
    std::string_view tail, progress;
  } cases[] = {
      {"/PATH=c:\\bbs\\calls",
       "-=[ Using Parametre: /PATH=C:\\BBS\\CALLS\\ ]=-"},
      {"/PATH=C:\\BBS ", "-=[ Using Parametre: /PATH=C:\\BBS \\ ]=-"},
      {"/PATH=C:/RG/VEXO/", "-=[ Using Parametre: /PATH=C:/RG/VEXO/ ]=-"},
  };
  for (const auto& c : cases) {
    ScriptedConsole screen;
    Session session(HostOn(files_, env_), screen);
    (void)RunProgram(session, CommandTail({std::string(c.tail)}));
    EXPECT_EQ(screen.Text(7, 1, static_cast<int>(c.progress.size())),
              c.progress)
        << c.tail;
  }
}

TEST_F(ModesTest, MissingConfigurationDirectoryIsAFatalStop) {
  env_.Set("VEXO_DRIVE_C", dir_.path());
  EXPECT_EQ(Run("/PATH=C:\\NOWHERE"), 1);
  EXPECT_EQ(stdout_,
            "\r\nPath not found in line 0 of module VEXO     at address "
            "0012:0010\r\n");
  EXPECT_EQ(stderr_, support::OnThisHost("vexo: C:\\NOWHERE\\VEXO.LOG -> "
                                         "{C}/NOWHERE/VEXO.LOG: {no path}\n",
                                         dir_));
  EXPECT_EQ(Run("/PATH=NOWHERE"), 1);
  EXPECT_FALSE(dir_.Exists("NOWHERE"));
}

TEST_F(ModesTest, CurrentUsesTheCurrentDirectory) {
  EXPECT_EQ(Run("/CURRENT"), 1);
  EXPECT_EQ(Row(7), "-=[ Using Parametre: /CURRENT ]=-");
  EXPECT_TRUE(Log().ends_with("Logfile Closed\r\n\r\n"));
}

TEST_F(ModesTest, EnvFindsTheDirectoryInTheEnvironment) {
  dir_.MakeDir("D");
  dir_.MakeDir("d");
  const struct {
    std::string name;
    std::vector<std::pair<std::string, std::string>> vars;
    std::string log;
  } cases[] = {
      {"upper case", {{"VEXOCFG", "D"}}, "D/VEXO.LOG"},
      // The name in any case; the value as it stands.
      {"lower case", {{"vexocfg", "d"}}, "d/VEXO.LOG"},
      // The first in the host's order (here, the map's).
      {"two spellings", {{"vexocfg", "d"}, {"VEXOCFG", "D"}}, "D/VEXO.LOG"},
      {"longer name", {{"VEXOCFGX", "D"}}, "VEXO.LOG"},
      {"none", {}, "VEXO.LOG"},
  };
  for (const auto& c : cases) {
    MapEnvironment env{{"PATH", "/bin"}};
    for (const auto& [name, value] : c.vars) env.Set(name, value);
    HostFileSystem files(env, dir_.path());
    ScriptedConsole screen;
    Session session(HostOn(files, env), screen);
    EXPECT_EQ(RunProgram(session, "/ENVIRONMENT"), 1) << c.name;
    EXPECT_TRUE(
        dir_.Read(c.log).find("Error when opening configuration file") !=
        std::string::npos)
        << c.name;
    std::filesystem::remove(dir_.Path(c.log));
  }
}

// /ENV writes, reads and deletes no file of its own: a VEXO.SET that stands
// in the current directory stays as it was, and a directory where nothing
// can be written does not stop the run.
TEST_F(ModesTest, EnvLeavesTheCurrentDirectoryAlone) {
  dir_.MakeDir("CFG");
  dir_.Write("CFG/VEXO.CFG", std::string(kConfigFileSize, ' '));
  dir_.Write("VEXO.SET", "VEXOCFG=ELSEWHERE\\\r\n");
  env_.Set("VEXOCFG", "CFG");
  FaultyFileSystem files(files_);
  files.Fail(FileOp::Create, "VEXO.SET", Failure{FailureKind::AccessError});
  Session session(HostOn(files, env_), screen_);
  // The run gets as far as a blank configuration lets it: its sysop log.
  EXPECT_EQ(RunProgram(session, "/ENV"), 1);
  EXPECT_EQ(stdout_,
            "\r\nFile not found in line 0 of module VEXO     at address "
            "0032:0010\r\n");
  EXPECT_EQ(files.failures(), 0);
  EXPECT_TRUE(
      dir_.Read("CFG/VEXO.LOG")
          .starts_with(
              "21:05:07 | 03-18-1999 [VEXO]: Vexo v4.10 - Logfile Opened\r\n"));
  EXPECT_EQ(dir_.Read("VEXO.SET"), "VEXOCFG=ELSEWHERE\\\r\n");
  EXPECT_FALSE(dir_.Exists("VEXO.LOG"));
}

TEST_F(ModesTest, EnvValueWithALineEndCannotPoseAsVexoCfg) {
  dir_.MakeDir("EVIL");
  env_.Set("AAA", "x\nVEXOCFG=EVIL");
  EXPECT_EQ(Run("/ENV"), 1);
  EXPECT_FALSE(dir_.Exists("EVIL/VEXO.LOG"));
  EXPECT_TRUE(dir_.Exists("VEXO.LOG"));
}

TEST_F(ModesTest, ConfigWithoutKeyboardEndsUnsavedWithStatusOne) {
  EXPECT_EQ(Run("/CONFIG"), 1);
  EXPECT_FALSE(dir_.Exists("VEXO.CFG"));
  std::string log = Log();
  EXPECT_TRUE(log.starts_with(
      "21:05:07 | 03-18-1999 [VEXO]: Vexo v4.10 - Logfile Opened\r\n"
      "21:05:07 | 03-18-1999 [VEXO]: Reading Configuration file\r\n"))
      << log;
  EXPECT_TRUE(log.ends_with(
      "[VEXO]: Exit to DOS\r\n21:05:07 | 03-18-1999 [VEXO]: Vexo v4.10 - "
      "Logfile Closed\r\n\r\n"));
}

TEST_F(ModesTest, ConfigQuitWithoutChangesWritesNothingButTheLog) {
  screen_.TypeText("4");
  EXPECT_EQ(Run("/configure"), 0);
  EXPECT_FALSE(dir_.Exists("VEXO.CFG"));
  EXPECT_EQ(Row(6), "Thank you for using VEXO / Tarnweb.  See you next time!");
}

TEST_F(ModesTest, ConfigSaveWritesTheRecordAndEndsTheBlock) {
  screen_.TypeText("11");  // path screen, area code field
  screen_.TypeText("604\r");
  screen_.Type(keys::kEsc);
  screen_.TypeText("4y");
  EXPECT_EQ(Run("/CONFIG"), 0);
  ConfigRecord expected;
  SetToggleDefaults(expected);
  expected.AreaCode = "604";
  CompleteDirectories(expected);
  EXPECT_EQ(dir_.Read("VEXO.CFG"), EncodeConfig(expected));
  EXPECT_EQ(
      Log(),
      kLogUpToTheSave +
          CrLf({"21:05:07 | 03-18-1999 [VEXO]: Exit to DOS",
                "21:05:07 | 03-18-1999 [VEXO]: Vexo v4.10 - Logfile Closed",
                ""}));
}

// The save replaces VEXO.CFG whole: a write that fails leaves the old
// record as it was, never a mix of the old and the new one. The tail after
// the record stays.
TEST_F(ModesTest, ConfigSaveCutShortLeavesTheOldFile) {
  ConfigRecord stored;
  SetToggleDefaults(stored);
  stored.AreaCode = "250";
  const std::string old_file = EncodeConfig(stored) + "tail";
  const struct {
    std::string name;
    std::function<void(FaultyFileSystem&)> fault;
  } cases[] = {
      {"cut after 200 bytes",
       [](FaultyFileSystem& f) {
         f.FailWriteAfter("VEXO.CFG", 200, Failure{FailureKind::DiskFull});
       }},
      {"full disk at once",
       [](FaultyFileSystem& f) {
         f.FailWriteAfter("VEXO.CFG", 0, Failure{FailureKind::DiskFull});
       }},
      {"not put on the disk",
       [](FaultyFileSystem& f) {
         f.Fail(FileOp::Sync, "VEXO.CFG", Failure{FailureKind::DeviceIoError});
       }},
  };
  for (const auto& c : cases) {
    dir_.Write("VEXO.CFG", old_file);
    FaultyFileSystem files(files_);
    c.fault(files);
    stdout_.clear();
    EXPECT_EQ(SaveAreaCode(files, "604"), 1) << c.name;
    EXPECT_TRUE(stdout_.ends_with("at address 0021:0040\r\n"))
        << c.name << ": " << stdout_;
    EXPECT_EQ(dir_.Read("VEXO.CFG"), old_file) << c.name;
    EXPECT_EQ(dir_.List(), (std::vector<std::string>{"VEXO.CFG", "VEXO.LOG"}))
        << c.name;
  }
  EXPECT_EQ(SaveAreaCode(files_, "604"), 0);
  CompleteDirectories(stored);  // the field was full: the code stays 250
  EXPECT_EQ(dir_.Read("VEXO.CFG"), EncodeConfig(stored) + "tail");
  EXPECT_EQ(dir_.List(), (std::vector<std::string>{"VEXO.CFG", "VEXO.LOG"}));
}

// A VEXO.CFG that is no plain file is one the screens cannot read: they
// start from the defaults, and the save meets the fatal stop of a save
// that fails, at once.
TEST_F(ModesTest, ConfigOnADirectoryNamedVexoCfgStartsFromTheDefaults) {
  dir_.MakeDir("VEXO.CFG");
  EXPECT_EQ(SaveAreaCode(files_, "604"), 1);
  ExpectSaveRefused("a directory");
}

TEST_F(ModesTest, ConfigReadsTheCurrentDirectorysFile) {
  ConfigRecord stored;
  SetToggleDefaults(stored);
  stored.AreaCode = "250";
  stored.MainPath = "C:\\RG\\";
  dir_.Write("VEXO.CFG", EncodeConfig(stored) + "tail");
  // Reading is all a load needs.
  std::filesystem::permissions(dir_.Path("VEXO.CFG"),
                               std::filesystem::perms::owner_write |
                                   std::filesystem::perms::group_write |
                                   std::filesystem::perms::others_write,
                               std::filesystem::perm_options::remove);
  screen_.TypeText("1");
  screen_.Type(keys::kEsc);
  screen_.TypeText("4");
  EXPECT_EQ(Run("/CONFIG"), 0);
  EXPECT_EQ(dir_.Read("VEXO.CFG"), EncodeConfig(stored) + "tail");  // not saved
}

TEST_F(ModesTest, SmallScreenIsRefusedBeforeAnythingIsDrawn) {
  struct SmallScreen : ScriptedConsole {
    std::optional<TerminalSize> Size() const override {
      return TerminalSize{20, 80};
    }
  } small;
  Session session(HostOn(files_, env_), small);
  EXPECT_EQ(RunProgram(session, "/CONFIG"), 1);
  EXPECT_EQ(small.Text(1, 1, 30), "VEXO /CONFIG needs a screen of");
  EXPECT_FALSE(dir_.Exists("VEXO.LOG"));
}

TEST_F(ModesTest, DumbTerminalIsRefusedInPlainText) {
  // The console of a terminal, which draws with escape sequences.
  struct TerminalScreen : ScriptedConsole {
    bool SendsEscapeSequences() const override { return true; }
  };
  const struct {
    std::optional<std::string> term;
    std::string_view tail;
    int status;
    std::string said;
  } cases[] = {
      {"dumb", "/CONFIG", 1,
       "VEXO /CONFIG needs a terminal with cursor moves and colours; "
       "TERM is \"dumb\".\r\n"},
      {std::nullopt, "/CONFIG", 1,
       "VEXO /CONFIG needs a terminal with cursor moves and colours; "
       "TERM is not set.\r\n"},
      {"", "/CONFIG", 1,
       "VEXO /CONFIG needs a terminal with cursor moves and colours; "
       "TERM is \"\".\r\n"},
      {"xterm", "/CONFIG", 1, ""},  // drawn, till the keyboard ends
      {"dumb", "", 0, ""},          // the usage screen is no screen to edit
      {"dumb", "/INIT", 0, ""},
  };
  for (const auto& c : cases) {
    TempDir dir;
    MapEnvironment env;
    if (c.term) env.Set("TERM", *c.term);
    HostFileSystem files(env, dir.path());
    TerminalScreen screen;
    CapturedStreams streams;
    Session session({files, env, clock_, streams, system_log_}, screen);
    const int status = RunProgram(session, c.tail);
    const std::string& said = streams.out;
    const std::string name =
        std::string(c.tail) + " TERM=" + c.term.value_or("(unset)");
    EXPECT_EQ(status, c.status) << name;
    EXPECT_EQ(said, c.said) << name;
    EXPECT_EQ(screen.last_row_used() == 0, !c.said.empty()) << name;
    if (c.tail == "/CONFIG") {
      EXPECT_EQ(dir.Exists("VEXO.LOG"), c.said.empty()) << name;
    }
  }
}

}  // namespace
}  // namespace vexo

namespace vexo {
namespace {

// A caller run on a copy of the example board, spoiled one way per case:
// each host failure reaches the sysop as its DOS text and the address of
// the operation that met it. What no board tree can make the host do is
// made to fail on the file system's side.
TEST(FatalStop, EachHostFailureIsReportedByteExact) {
  using Spoil =
      std::function<void(support::TempDir&, ConfigRecord&, FaultyFileSystem&)>;
  const struct {
    std::string_view name;
    Spoil spoil;
    std::string_view report;
    // The line on standard error, OnThisHost.
    std::string cause;
  } cases[] = {
      {"missing file",
       [](support::TempDir& d, ConfigRecord&, FaultyFileSystem&) {
         std::filesystem::remove(d.Path("RG/NODE1/DOOR.SYS"));
       },
       "File not found in line 0 of module VEXO     at address 0033:0010",
       "vexo: C:\\RG\\NODE1\\DOOR.SYS -> {C}/RG/NODE1/DOOR.SYS: {no file}"},
      {"missing directory",
       [](support::TempDir&, ConfigRecord& c, FaultyFileSystem&) {
         c.MenuPath = "C:\\RG\\NOMENUS\\";
       },
       "Path not found in line 0 of module VEXO     at address 0038:0020",
       "vexo: C:\\RG\\NOMENUS\\TARNWEB1.MNU -> {C}/RG/NOMENUS/TARNWEB1.MNU: "
       "{no path}"},
      {"access refused",
       [](support::TempDir&, ConfigRecord&, FaultyFileSystem& f) {
         f.Fail(FileOp::Create, "C:\\RG\\MISC\\TARNWEB1.ASC",
                Failure{FailureKind::AccessError});
       },
       "Path/File access error in line 0 of module VEXO     at address "
       "0037:0020",
       // An injected failure has no words of the host's: the DOS text.
       "vexo: C:\\RG\\MISC\\TARNWEB1.ASC -> {C}/RG/MISC/TARNWEB1.ASC: "
       "Path/File access error"},
      {"disk full",
       [](support::TempDir&, ConfigRecord&, FaultyFileSystem& f) {
         f.Fail(FileOp::Write, "C:\\RG\\VEXO\\NODE1\\VEXO.LOG",
                Failure{FailureKind::DiskFull});
       },
       "Disk full in line 0 of module VEXO     at address 0012:0040",
       "vexo: C:\\RG\\VEXO\\NODE1\\VEXO.LOG -> {C}/RG/VEXO/NODE1/VEXO.LOG: "
       "Disk full"},
      {"reading past the end",
       [](support::TempDir& d, ConfigRecord&, FaultyFileSystem&) {
         d.Write("RG/VEXO/NODE1/TARNWEB.MSG",
                 support::CrLf({"MESSAGE AVOID_NONE", "no end line"}));
       },
       "Input past end of file in line 0 of module VEXO     at address "
       "0036:0030",
       "vexo: C:\\RG\\VEXO\\NODE1\\TARNWEB.MSG -> "
       "{C}/RG/VEXO/NODE1/TARNWEB.MSG: "
       "the "
       "section MESSAGE AVOID_NONE has no END MESSAGE line"},
      {"bad name",
       [](support::TempDir&, ConfigRecord& c, FaultyFileSystem&) {
         c.MessageInputName = "TARN?WEB";
       },
       "Bad file name in line 0 of module VEXO     at address 0036:0010",
       "vexo: C:\\RG\\VEXO\\NODE1\\TARN?WEB.MSG: not a name DOS allows"},
  };
  for (const auto& c : cases) {
    support::TempDir board;
    std::filesystem::copy(support::SourceDir() + "/examples/board",
                          board.path(),
                          std::filesystem::copy_options::recursive);
    board.Write("RG/VEXO/NODE1/VEXO.DDF",
                "03-18-1999\r\n");  // a later call of the day
    MapEnvironment env{{"VEXO_DRIVE_C", board.path()}};
    HostFileSystem host(env, board.Path("RG"));
    FaultyFileSystem files(host);
    ConfigRecord config = DecodeConfig(board.Read("RG/VEXO/NODE1/VEXO.CFG"));
    c.spoil(board, config, files);
    board.Write("RG/VEXO/NODE1/VEXO.CFG", EncodeConfig(config));
    FixedClock clock({1999, 3, 18, 21, 5, 7, 0});
    ScriptedConsole screen;
    CapturedStreams streams;
    const MemorySystemLog system_log;
    Session session({files, env, clock, streams, system_log}, screen);
    const std::string &out = streams.out, &err = streams.err;
    EXPECT_EQ(RunProgram(session, "/PATH=C:\\RG\\VEXO\\NODE1"), 1) << c.name;
    EXPECT_EQ(out, "\r\n" + std::string(c.report) + "\r\n") << c.name;
    EXPECT_EQ(err, support::OnThisHost(c.cause, board) + "\n") << c.name;
  }
}

}  // namespace
}  // namespace vexo
