#include "run/caller_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "console/screen_buffer.h"
#include "core/stops.h"
#include "doubles/faulty_file_system.h"
#include "support/board_session.h"
#include "support/fatal_stop.h"
#include "support/samples.h"
#include "support/temp_dir.h"

namespace vexo {
namespace {

using support::CrLf;
using support::SplitCrLf;
using Lines = std::vector<std::string>;

constexpr std::int16_t kYes = 1, kNo = 2, kCbv = 3;

using support::Sample;

// A logon line with the caller-ID text after "Number: " at column 61, as
// a board with colour codes kept writes it.
std::string LogonLine(std::string_view caller_id) {
  return "^3Logon node 1^5 [9:05 PM  Thu Mar 18, 1999]^4 (14400 baud) "
         "Number: " +
         std::string(caller_id);
}

const std::string kMessageInput = CrLf({
    "; the sections a caller can be shown",
    "MESSAGE AVOID_NONE",
    "Welcome #CALLER# from #NUMBER# on node #NODE#.",
    "END MESSAGE",
    "MESSAGE DOES_NOT_MATCH",
    "You called from #NUMBER#, not #ACC_PHONE#.",
    "END MESSAGE",
    "MESSAGE AUTOPWD",
    "Your password: #AUTOPWD#",
    "END MESSAGE",
});

// The board of one node: VEXO and its lists in C:\RG\VEXO\, the board's
// directories beside it, drive C being the temporary directory.
class Board : public support::BoardSession<> {
 public:
  Board() : BoardSession({1999, 3, 18, 21, 5, 30, 0}) {
    env.Set("VEXO_DRIVE_C", dir.path());
    for (auto d : {"RG/VEXO", "RG/DATA", "RG/MISC", "RG/MENU", "RG/DOOR"}) {
      dir.MakeDir(d);
    }
    session.config_dir = "C:\\RG\\VEXO\\";
    ConfigRecord& c = config_;
    SetToggleDefaults(c);
    c.AreaCode = "604";
    c.SysopLogPath = "C:\\RG\\DATA\\";
    c.MainPath = "C:\\RG\\";
    c.MiscPath = "C:\\RG\\MISC\\";
    c.MenuPath = "C:\\RG\\MENU\\";
    c.DropFilePath = "C:\\RG\\DOOR\\";
    c.CbvPath = "C:\\CBV\\";
    c.MessageInputName = "VEXO";
    c.MessageOutputName = "VEXOOUT";
    c.OutputMenuName = "VEXOMENU";
    c.MainMenuName = "MAIN";
    c.IgnoreListName = "VEXO";
    c.OutOfAreaListName = "VEXO";
    c.CbvBatchName = "CALLBACK";
    c.NewUserAccess = "S20";
    c.ValidatedSubscription = "B";
    c.AutoValidationPassword = "OPENUP";
    c.At(Toggle::VerifyNumber) = kYes;
    dir.Write("RG/VEXO/VEXO.DDF", CrLf({"03-18-1999"}));
    dir.Write("RG/VEXO/VEXO.MSG", kMessageInput);
    dir.Write("RG/DOOR/DOOR.SYS", Sample("RG/DOOR.SYS"));
    dir.Write("RG/DATA/SYSOP.LOG", Sample("RG/LOGS/SYSOP.LOG"));
  }

  // Runs the caller identification on the configuration as its file holds
  // it, then the closing sequence, as the mode does.
  int RunOnce() { return RunOn(session); }
  // Run, expecting a fatal stop.
  FatalStop Stop() { return StopOn(session); }
  // The same on a file system that fails as `faults` is told.
  FatalStop StopWithFaults() {
    Session on_faults(host.Over(faults), screen);
    on_faults.config_dir = session.config_dir;
    return StopOn(on_faults);
  }

  std::string Log() const { return dir.Read("RG/VEXO/VEXO.LOG"); }
  Lines Menu() const { return SplitCrLf(dir.Read("RG/MENU/VEXOMENU.MNU")); }
  Lines Display() const { return SplitCrLf(dir.Read("RG/MISC/VEXOOUT.ASC")); }
  void LeaveEarlierFiles() const {
    dir.Write("RG/MENU/VEXOMENU.MNU", "earlier caller's menu\r\n");
    dir.Write("RG/MISC/VXPWD.ASC", kEarlierPassword);
  }
  static constexpr std::string_view kEarlierPassword = "earlier password\r\n";
  ConfigRecord config_;
  FaultyFileSystem faults{files};

 private:
  int RunOn(Session& s) {
    dir.Write("RG/VEXO/VEXO.CFG", EncodeConfig(config_));
    s.log.Open(s.host.files, clock, "C:\\RG\\VEXO\\VEXO.LOG");
    s.config = DecodeConfig(dir.Read("RG/VEXO/VEXO.CFG"));
    RunCallerIdentification(s);
    return ClosingSequence(s);
  }
  FatalStop StopOn(Session& s) {
    const auto stop = support::StopOf([&] { RunOn(s); });
    if (!stop) {
      ADD_FAILURE() << "no fatal stop";
      return {};
    }
    s.log.Close();
    return *stop;
  }
};

class CallerRunTest : public ::testing::Test, public Board {};

TEST_F(CallerRunTest, AVerifiedCallerIsValidated) {
  config_.At(Toggle::CheckOutOfArea) = kYes;
  config_.At(Toggle::UseIgnoreList) = kYes;
  dir.Write("RG/VEXO/VEXO.OOA", CrLf({"; local exchanges", "550-559"}));
  dir.Write("RG/VEXO/VEXO.IGN", CrLf({"604-555-0000", "END_OF_LIST"}));
  EXPECT_EQ(RunOnce(), 0);

  const std::string prefix = "21:05:30 | 03-18-1999 [VEXO]: ";
  std::string expected;
  for (std::string_view message : {
           "Checking for Vexo Daily Data file",
           "Reading Renegade Log file",
           "Caller was identified as 604-555-1234",
           "Number in Door file is 604-555-1234",
           "User name is JOHN SMITH on Node: 1",
           "Searching for Message output type",
           "Reading Lists of Out Of Area numbers",
           "Number matched with the list",
           "Reading Ignore List",
           "Creating output files",
           "Creating output menus",
           "Exit to DOS",
           "Vexo v4.10 - Logfile Closed",
       }) {
    expected += prefix + std::string(message) + "\r\n";
  }
  expected += "\r\n";
  EXPECT_EQ(Log(), expected);

  EXPECT_EQ(ScreenLines(), (Lines{
                               "-=[ Checking for Vexo Daily Data file ]=-",
                               "-=[ Reading Drop file.  Type: DOOR.SYS ]=-",
                               "-=[ Now reading Renegade Log file ]=-",
                               "-=[ Caller was identified as 604-555-1234 ]=-",
                               "-=[ Number in Door file is 604-555-1234 ]=-",
                               "-=[ User name is JOHN SMITH on Node: 1 ]=-",
                               "-=[ Reading Lists of Out Of Area numbers ]=-",
                               "-=[ Number matched with the list ]=-",
                               "-=[ Reading Ignore List ]=-",
                               "-=[ Creating output files ]=-",
                               "-=[ Creating output menus ]=-",
                           }));

  Lines display = Display();
  ASSERT_EQ(display.size(), 13u);
  EXPECT_EQ(display[8], "  Welcome JOHN SMITH from 604-555-1234 on node 1.");
  Lines menu = Menu();
  ASSERT_EQ(menu.size(), 43u);
  EXPECT_EQ(menu[34], "OPENUP;B");
  EXPECT_EQ(dir.Read("RG/MISC/VXPWD.ASC"), CrLf({"Your password: OPENUP"}));
  // The run changes no stored setting.
  EXPECT_EQ(dir.Read("RG/VEXO/VEXO.CFG"), EncodeConfig(config_));
}

TEST_F(CallerRunTest, EachDropFileTypeFindsTheSameCaller) {
  const struct {
    std::int16_t type;
    std::string_view file, sample;
  } cases[] = {{4, "DOOR.SYS", "RG/DOOR.SYS"},
               {5, "SFDOORS.DAT", "RG/SFDOORS.DAT"},
               {6, "CALLINFO.BBS", "RG/CALLINFO.BBS"}};
  for (const auto& c : cases) {
    dir.Write("RG/DOOR/" + std::string(c.file), Sample(c.sample));
    config_.At(Toggle::DropFileType) = c.type;
    EXPECT_EQ(RunOnce(), 0) << c.file;
    EXPECT_EQ(Display()[8], "  Welcome JOHN SMITH from 604-555-1234 on node 1.")
        << c.file;
    EXPECT_EQ(Menu().size(), 43u) << c.file;
  }
}

TEST_F(CallerRunTest, MultiTaskingReadsTheNodeLog) {
  config_.At(Toggle::MultiTasking) = kYes;
  std::string drop = Sample("RG/DOOR.SYS");
  drop.replace(drop.find("\r\n1\r\n", 12), 5, "\r\n2\r\n");  // node 2
  dir.Write("RG/DOOR/DOOR.SYS", drop);
  dir.Write("RG/TEMP2/TEMPLOG.2", Sample("RG/TEMP2/TEMPLOG.2"));
  dir.Write("RG/DATA/SYSOP.LOG", CrLf({LogonLine("P")}));
  EXPECT_EQ(RunOnce(), 0);
  EXPECT_NE(Log().find("Caller was identified as 604-555-1234"),
            std::string::npos);
  EXPECT_NE(Log().find("on Node: 2\r\n"), std::string::npos);
}

// A logon line of `node` as a board with colour codes stripped writes it,
// with "Number: " at column 55; an empty `caller_id` writes none, as for a
// caller whose modem reported no number.
std::string StrippedLogon(int node, std::string_view caller_id) {
  std::string line = "Logon node " + std::to_string(node) +
                     " [9:05 PM  Thu Mar 18, 1999] (14400 baud)";
  if (!caller_id.empty()) line += " Number: " + std::string(caller_id);
  return line;
}

// Which log holds this call's logon line, as the board keeps its logs: the
// usual log while the call is on, SYSOP1.LOG for the call that ran the
// board's daily maintenance; logs without the board's logon lines are
// read where the daily data file says.
TEST_F(CallerRunTest, TheLogOfThisCallIsTheOneWithThisNodesLogonLine) {
  const std::string header = "              Renegade SysOp log for 03-18-1999";
  const std::string today = "03-18-1999", yesterday = "03-17-1999";
  const struct {
    std::string name;
    std::int16_t multitasking;
    std::string stored_date;
    std::vector<std::pair<std::string, std::string>> logs;
    std::string number;
    std::string node = "1";  // line 4 of the drop file
  } cases[] = {
      {"one node, VEXO's new day after the board's",
       kNo,
       yesterday,
       {{"RG/DATA/SYSOP.LOG", CrLf({header, StrippedLogon(1, "6045550001")})},
        {"RG/DATA/SYSOP1.LOG", CrLf({StrippedLogon(1, "6045550002")})}},
       "604-555-0001"},
      {"one node, the board's first logon of the day",
       kNo,
       today,
       {{"RG/DATA/SYSOP.LOG", CrLf({header})},
        {"RG/DATA/SYSOP1.LOG", CrLf({StrippedLogon(1, "6045550002")})}},
       "604-555-0002"},
      {"several nodes, another node ran the maintenance",
       kYes,
       yesterday,
       {{"RG/TEMP1/TEMPLOG.1", CrLf({StrippedLogon(1, "6045550001")})},
        {"RG/DATA/SYSOP1.LOG", CrLf({StrippedLogon(1, "6045550003"),
                                     StrippedLogon(2, "6045550002")})}},
       "604-555-0001"},
      {"several nodes, this node ran the maintenance",
       kYes,
       today,
       {{"RG/TEMP1/TEMPLOG.1", CrLf({header})},
        {"RG/DATA/SYSOP1.LOG", CrLf({StrippedLogon(2, "6045550003"),
                                     StrippedLogon(1, "6045550002")})}},
       "604-555-0002"},
      {"SYSOP1.LOG ends with another node's call",
       kYes,
       today,
       {{"RG/TEMP1/TEMPLOG.1", CrLf({header})},
        {"RG/DATA/SYSOP1.LOG", CrLf({StrippedLogon(1, "6045550002"),
                                     StrippedLogon(2, "6045550003")})}},
       "604--"},
      {"a node that is no number never takes SYSOP1.LOG's last logon line",
       kNo,
       today,
       {{"RG/DATA/SYSOP.LOG", CrLf({header})},
        {"RG/DATA/SYSOP1.LOG", CrLf({StrippedLogon(1, "6045550002")})}},
       "604--",
       "JOHN"},
      {"logs without logon lines, a new day",
       kNo,
       yesterday,
       {{"RG/DATA/SYSOP.LOG",
         CrLf({std::string(40, '-') + "Number: 6045550001"})},
        {"RG/DATA/SYSOP1.LOG",
         CrLf({std::string(40, '-') + "Number: 6045550002"})}},
       "604-555-0002"},
  };
  for (const auto& c : cases) {
    Board fresh;
    fresh.config_.At(Toggle::MultiTasking) = c.multitasking;
    fresh.dir.Write("RG/VEXO/VEXO.DDF", CrLf({c.stored_date}));
    std::filesystem::remove(fresh.dir.Path("RG/DATA/SYSOP.LOG"));
    for (const auto& [path, text] : c.logs) fresh.dir.Write(path, text);
    std::string drop = Sample("RG/DOOR.SYS");
    drop.replace(drop.find("\r\n1\r\n", 12), 5, "\r\n" + c.node + "\r\n");
    fresh.dir.Write("RG/DOOR/DOOR.SYS", drop);
    EXPECT_EQ(fresh.RunOnce(), 0) << c.name;
    EXPECT_NE(fresh.Log().find("Caller was identified as " + c.number + "\r\n"),
              std::string::npos)
        << c.name << "\n"
        << fresh.Log();
  }
}

// The previous caller's number is never this caller's: a caller whose
// modem reported no number, who gives the board the number of the caller
// before him, is not validated.
TEST_F(CallerRunTest, ACallerWithoutCallerIdIsNotJudgedByThePreviousCaller) {
  LeaveEarlierFiles();
  dir.Write("RG/DATA/SYSOP.LOG",
            CrLf({StrippedLogon(1, "6045551234"), "1237 -- Dana Fox -- Today 1",
                  "Logoff [9:10 PM  Thu Mar 18, 1999]", "",
                  "Logon node 1 [9:12 PM  Thu Mar 18, 1999] (2400 baud)",
                  "1238 -- John Smith -- Today 1"}));
  EXPECT_EQ(RunOnce(), 0);
  EXPECT_NE(Log().find("Caller was identified as 604--\r\n"), std::string::npos)
      << Log();
  EXPECT_FALSE(dir.Exists("RG/MENU/VEXOMENU.MNU"));
  EXPECT_EQ(dir.Read("RG/MISC/VXPWD.ASC"), kEarlierPassword);
}

// A usual log that cannot be opened holds no logon line; the log the daily
// data file picks is still the one whose failure stops the run.
TEST_F(CallerRunTest, AMissingUsualLogFallsBackOrStopsOnThePickedLog) {
  config_.At(Toggle::MultiTasking) = kYes;
  dir.Write("RG/DATA/SYSOP1.LOG", CrLf({StrippedLogon(1, "6045550002")}));
  EXPECT_EQ(RunOnce(), 0);
  EXPECT_NE(Log().find("Caller was identified as 604-555-0002\r\n"),
            std::string::npos)
      << Log();

  dir.Write("RG/DATA/SYSOP1.LOG", CrLf({StrippedLogon(2, "6045550002")}));
  const FatalStop stop = Stop();
  EXPECT_EQ(stop.failure.Description(), "Path not found");
  EXPECT_EQ(stop.unit, Unit::SysopLog);
  EXPECT_EQ(stop.op, Op::Open);
}

TEST_F(CallerRunTest, TheMessageTypeDecidesTheMenu) {
  const struct {
    std::string name, caller_id;
    std::int16_t accept_normal, accept_private;
    std::size_t menu_lines;
    std::string action;  // command of the record after the display file
  } cases[] = {
      {"number that does not match", "6045559999", kYes, kYes, 36, "-L"},
      {"local logon, normal callers not accepted", "", kNo, kYes, 36, "-L"},
      {"private caller called back", "P", kYes, kCbv, 43, "-L"},
      {"private caller accepted", "_P", kYes, kYes, 43, "-F"},
  };
  for (const auto& c : cases) {
    config_.At(Toggle::AcceptNormal) = c.accept_normal;
    config_.At(Toggle::AcceptPrivate) = c.accept_private;
    const std::string line = c.caller_id.empty()
                                 ? "^3Logon node 1^5 [8:15 AM  Thu Mar 18, "
                                   "1999]^4 (Keyboard)"
                                 : LogonLine(c.caller_id);
    dir.Write("RG/DATA/SYSOP.LOG", CrLf({line, "^31238^4 -- ^0x"}));
    EXPECT_EQ(RunOnce(), 0) << c.name;
    Lines menu = Menu();
    ASSERT_EQ(menu.size(), c.menu_lines) << c.name;
    EXPECT_EQ(menu[26], c.action) << c.name;
  }
}

TEST_F(CallerRunTest, NoSectionLeavesNoMenuOfAnEarlierCaller) {
  LeaveEarlierFiles();
  dir.Write("RG/VEXO/VEXO.MSG",
            CrLf({"MESSAGE AVOID_PVT", "x", "END MESSAGE"}));
  EXPECT_EQ(RunOnce(), 0);
  EXPECT_EQ(Display().size(), 12u);
  EXPECT_FALSE(dir.Exists("RG/MENU/VEXOMENU.MNU"));
  EXPECT_EQ(dir.Read("RG/MISC/VXPWD.ASC"), kEarlierPassword);
  Lines log = SplitCrLf(Log());
  ASSERT_GE(log.size(), 4u);
  EXPECT_EQ(log[log.size() - 4].substr(21), " [VEXO]: Creating output files");
  EXPECT_EQ(log[log.size() - 3].substr(21), " [VEXO]: Exit to DOS");
  EXPECT_EQ(log.back(), "");
}

TEST_F(CallerRunTest, NoClassLeavesNoMenuOfAnEarlierCaller) {
  LeaveEarlierFiles();
  config_.At(Toggle::VerifyNumber) = kNo;
  dir.Write("RG/DATA/SYSOP.LOG", CrLf({"no caller-ID line at all"}));
  EXPECT_EQ(RunOnce(), 0);
  EXPECT_NE(Log().find("Caller was identified as 604--\r\n"),
            std::string::npos);
  EXPECT_EQ(Display().size(), 13u);
  EXPECT_FALSE(dir.Exists("RG/MENU/VEXOMENU.MNU"));
  EXPECT_EQ(dir.Read("RG/MISC/VXPWD.ASC"), kEarlierPassword);
  Lines log = SplitCrLf(Log());
  EXPECT_EQ(log[log.size() - 4].substr(21), " [VEXO]: Creating output menus");
}

// Caller A is validated; caller B's run then stops. The board, whose logon
// batch does not look at the exit status, must find no menu to run for B:
// A's would validate B and show B the password.
TEST_F(CallerRunTest, AFatalStopLeavesNoEarlierCallersMenu) {
  const struct {
    std::string name;
    std::function<void(Board&)> arrange;
    Unit unit;
  } cases[] = {
      {"missing out-of-area list",
       [](Board& t) { t.config_.At(Toggle::CheckOutOfArea) = kYes; },
       Unit::OutOfAreaList},
      {"missing drop file",
       [](Board& t) {
         std::filesystem::remove(t.dir.Path("RG/DOOR/DOOR.SYS"));
       },
       Unit::DropFile},
      {"full disk while the display file is written",
       [](Board& t) {
         t.faults.FailWriteAfter("C:\\RG\\MISC\\VEXOOUT.ASC", 100,
                                 Failure{FailureKind::DiskFull});
       },
       Unit::DisplayFile},
      {"VEXO.DDF that cannot be read",
       [](Board& t) {
         t.faults.Fail(FileOp::Read, "C:\\RG\\VEXO\\VEXO.DDF",
                       Failure{FailureKind::DeviceIoError});
         t.faults.Fail(FileOp::Create, "C:\\RG\\VEXO\\VEXO.DDF",
                       Failure{FailureKind::AccessError});
       },
       Unit::DailyData},
  };
  for (const auto& c : cases) {
    Board board;
    ASSERT_EQ(board.RunOnce(), 0) << c.name;
    ASSERT_EQ(board.Menu().size(), 43u) << c.name;  // caller A, validated
    c.arrange(board);
    EXPECT_EQ(board.StopWithFaults().unit, c.unit) << c.name;
    EXPECT_FALSE(board.dir.Exists("RG/MENU/VEXOMENU.MNU")) << c.name;
    // A's password file stays for A, who may not have been shown it yet.
    EXPECT_EQ(board.dir.Read("RG/MISC/VXPWD.ASC"),
              CrLf({"Your password: OPENUP"}))
        << c.name;
  }
}

// VXPWD.ASC has one name for every node: a run on one node that ends a call
// or calls back must not take it from the caller just validated on another.
TEST_F(CallerRunTest, MenusThatDoNotValidateLeaveThePasswordFile) {
  const struct {
    std::string name;
    std::int16_t accept_normal;
    std::string caller_id;
  } cases[] = {
      {"end call", kNo, "6045551234"},
      {"call back", kCbv, "6045551234"},
      {"no match", kYes, "6045559999"},
  };
  for (const auto& c : cases) {
    LeaveEarlierFiles();
    config_.At(Toggle::AcceptNormal) = c.accept_normal;
    dir.Write("RG/DATA/SYSOP.LOG", CrLf({LogonLine(c.caller_id)}));
    EXPECT_EQ(RunOnce(), 0) << c.name;
    EXPECT_NE(Menu()[0], "earlier caller's menu") << c.name;
    EXPECT_EQ(dir.Read("RG/MISC/VXPWD.ASC"), kEarlierPassword) << c.name;
  }
}

TEST_F(CallerRunTest, FatalStopsEndTheBlockWithoutClosingLines) {
  const auto remove = [](Board& t, std::string_view relative) {
    std::filesystem::remove(t.dir.Path(relative));
  };
  const struct {
    std::string name;
    std::function<void(Board&)> arrange;
    std::string_view description;
    Unit unit;
    // The last line of the block: how far the run got before the stop.
    std::string_view last_log;
  } cases[] = {
      {"missing drop file, before the new day's maintenance",
       [&](Board& t) {
         t.config_.At(Toggle::MultiTasking) = kYes;
         t.dir.Write("RG/VEXO/VEXO.DDF", CrLf({"03-17-1999"}));
         remove(t, "RG/DOOR/DOOR.SYS");
       },
       "File not found", Unit::DropFile, "Checking for Vexo Daily Data file"},
      {"missing current day's log",
       [&](Board& t) { remove(t, "RG/DATA/SYSOP.LOG"); }, "File not found",
       Unit::SysopLog, "Checking for Vexo Daily Data file"},
      {"missing previous day's log, after the maintenance",
       [](Board& t) {
         t.config_.At(Toggle::MultiTasking) = kYes;
         t.dir.Write("RG/VEXO/VEXO.DDF", CrLf({"03-17-1999"}));
       },
       "File not found", Unit::SysopLog, "Daily maintenance completed"},
      {"missing node directory",
       [](Board& t) { t.config_.At(Toggle::MultiTasking) = kYes; },
       "Path not found", Unit::SysopLog, "Checking for Vexo Daily Data file"},
      {"missing out-of-area list",
       [](Board& t) { t.config_.At(Toggle::CheckOutOfArea) = kYes; },
       "File not found", Unit::OutOfAreaList,
       "Reading Lists of Out Of Area numbers"},
      {"missing ignore list",
       [](Board& t) { t.config_.At(Toggle::UseIgnoreList) = kYes; },
       "File not found", Unit::IgnoreList, "Reading Ignore List"},
      {"missing message input file",
       [](Board& t) { t.config_.MessageInputName = "NONE"; }, "File not found",
       Unit::MessageInput, "Creating output files"},
      {"section without an end",
       [](Board& t) {
         t.dir.Write("RG/VEXO/VEXO.MSG", CrLf({"MESSAGE AVOID_NONE", "x"}));
       },
       "Input past end of file", Unit::MessageInput, "Creating output files"},
      {"no AUTOPWD section",
       [](Board& t) {
         t.dir.Write("RG/VEXO/VEXO.MSG",
                     CrLf({"MESSAGE AVOID_NONE", "x", "END MESSAGE"}));
       },
       "Input past end of file", Unit::MessageInput, "Creating output menus"},
      {"missing misc directory",
       [](Board& t) { t.config_.MiscPath = "C:\\RG\\NONE\\"; },
       "Path not found", Unit::DisplayFile, "Creating output files"},
      {"missing menu directory",
       [](Board& t) { t.config_.MenuPath = "C:\\RG\\NONE\\"; },
       "Path not found", Unit::OutputMenu, "Creating output menus"},
  };
  for (const auto& c : cases) {
    Board board;
    c.arrange(board);
    FatalStop stop = board.Stop();
    EXPECT_EQ(stop.failure.Description(), c.description) << c.name;
    EXPECT_EQ(stop.unit, c.unit) << c.name;
    const Lines log = SplitCrLf(board.Log());
    ASSERT_FALSE(log.empty()) << c.name;
    EXPECT_EQ(log.back().substr(std::min<std::size_t>(30, log.back().size())),
              c.last_log)
        << c.name;
  }
}

}  // namespace
}  // namespace vexo
