// The built program as the board runs it on a POSIX host: its clock made
// to stand still (the goldens hold their times), the system log's socket,
// a directory that refuses, a small disk, FIFOs and devices.
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "binary_test.h"
#include "gtest/gtest.h"
#include "support/log_socket.h"
#include "support/process.h"
#include "support/refusing_dir.h"
#include "support/samples.h"
#include "support/small_disk.h"
#include "support/temp_dir.h"

namespace vexo {
namespace {

using support::ExpectGolden;

TEST_F(BinaryTest, ExampleBoardCallerIsValidated) {
  ASSERT_EQ(Vexo({"/INIT"}, "RG/VEXO/NODE1").exit_status, 0);
  auto run = Vexo({"/PATH=C:/RG/VEXO/NODE1/"});
  EXPECT_EQ(run.exit_status, 0) << run.out;
  EXPECT_EQ(run.out.find('\x1b'), std::string::npos)
      << "escape sequences on a pipe";
  EXPECT_NE(run.out.find("-=[ Caller was identified as 604-555-1234 ]=-\n"),
            std::string::npos)
      << run.out;
  ExpectGolden("example_display.asc", board_.Read("RG/MISC/TARNWEB1.ASC"));
  ExpectGolden("example_menu.mnu", board_.Read("RG/MENUS/TARNWEB1.MNU"));
  ExpectGolden("example_password.asc", board_.Read("RG/MISC/VXPWD.ASC"));
  ExpectGolden("example_log.txt", board_.Read("RG/VEXO/NODE1/VEXO.LOG"));
}

// A drive letter without its variable names no directory of the host.
TEST_F(BinaryTest, ADriveWithoutItsVariableIsNamedOnStandardError) {
  ASSERT_EQ(Vexo({"/INIT"}, "RG/VEXO/NODE1").exit_status, 0);
  env_.erase("VEXO_DRIVE_C");
  auto run = Vexo({"/PATH=C:/RG/VEXO/NODE1/"}, "RG", support::Stderr::Apart);
  EXPECT_EQ(run.exit_status, 1);
  EXPECT_TRUE(
      run.out.ends_with("\r\nPath not found in line 0 of module VEXO "
                        "    at address 0012:0010\r\n"))
      << run.out;
  EXPECT_EQ(run.err,
            "vexo: C:/RG/VEXO/NODE1/VEXO.LOG: drive C: is not mapped: set "
            "VEXO_DRIVE_C\n");
}

// The node nobody watched: each line on standard error reaches the system
// log too (here the test's own socket, named by VEXO_SYSTEM_LOG), as an
// error for the stop and as a warning for what led to it, without the
// "vexo: " the system log shows anyway, and every byte of it printable.
TEST_F(BinaryTest, StderrLinesReachTheSystemLog) {
  constexpr int kError = 8 + 3, kWarning = 8 + 4;  // facility user
  struct Line {
    int priority;
    std::string text;   // "{C}": the host directory of drive C
    bool part = false;  // the line holds the text, not only it
  };
  const struct {
    std::string name, tail;
    std::function<void(ExampleBoard&)> spoil;
    // The lines the test knows whole; any more must be errors.
    std::vector<Line> lines;
    std::size_t count;
  } cases[] = {
      {"fatal stop",
       "/PATH=C:/RG/VEXO/NODE1/",
       [](ExampleBoard& t) {
         std::filesystem::remove(t.board_.Path("RG/NODE1/DOOR.SYS"));
       },
       {{kError,
         "C:\\RG\\NODE1\\DOOR.SYS -> {C}/RG/NODE1/DOOR.SYS: No such file or "
         "directory"}},
       1},
      {"missing configuration",
       "/PATH=C:/RG/",
       [](ExampleBoard&) {},
       {{kError,
         "C:/RG/VEXO.CFG -> {C}/RG/VEXO.CFG: No such file or directory"}},
       1},
      {"another program's VEXO.CFG",
       "/PATH=C:/RG/VEXO/NODE1/",
       [](ExampleBoard& t) {
         std::string other;
         while (other.size() < 466) other += "\x1b[31mOTHER\x07\xfe ";
         t.board_.Write("RG/VEXO/NODE1/VEXO.CFG", other.substr(0, 466));
       },
       {{kError, "\\x07\\xFE \\x1B[31mOTHER\\x07\\xFE \\x1B[31mOTHER", true}},
       1},
      {"VEXO.CFG cut short",
       "/PATH=C:/RG/VEXO/NODE1/",
       [](ExampleBoard& t) {
         t.board_.Write("RG/VEXO/NODE1/VEXO.CFG",
                        t.board_.Read("RG/VEXO/NODE1/VEXO.CFG").substr(0, 100));
       },
       {{kWarning,
         "C:/RG/VEXO/NODE1/VEXO.CFG -> {C}/RG/VEXO/NODE1/VEXO.CFG: 100 bytes, "
         "not the 466 of a VEXO.CFG: the rest loads as blanks and zeros"}},
       2},
      {"another package's drop file",
       "/PATH=C:/RG/VEXO/NODE1/",
       [](ExampleBoard& t) { SetLine(t, "RG/NODE1/DOOR.SYS", 3, " JOHN "); },
       {{kWarning,
         "C:\\RG\\NODE1\\DOOR.SYS -> {C}/RG/NODE1/DOOR.SYS: line 4, the node "
         "number of a GAP drop file, is \" JOHN \", not a number"}},
       2},
  };
  for (const auto& c : cases) {
    ExampleBoard t;
    ASSERT_EQ(t.Vexo({"/INIT"}, "RG/VEXO/NODE1").exit_status, 0);
    c.spoil(t);
    support::LogSocket log(t.board_.Path("log"));
    t.env_["VEXO_SYSTEM_LOG"] = log.path();
    auto run = t.Vexo({c.tail}, "RG", support::Stderr::Apart);
    EXPECT_EQ(run.exit_status, 1) << c.name;
    std::vector<std::string> err;
    for (std::size_t at = 0, end;
         (end = run.err.find('\n', at)) != std::string::npos; at = end + 1) {
      err.push_back(run.err.substr(at, end - at));
    }
    const std::vector<std::string> got = log.Take();
    ASSERT_EQ(got.size(), c.count) << c.name << ":\n" << run.err;
    for (std::size_t i = 0; i < got.size(); ++i) {
      const support::SyslogMessage message = support::ParseSyslog(got[i]);
      EXPECT_EQ(message.identity, "vexo") << got[i];
      EXPECT_EQ(message.priority,
                i < c.lines.size() ? c.lines[i].priority : kError)
          << c.name << ": " << got[i];
      EXPECT_EQ(err.at(i), "vexo: " + message.text) << c.name;
      if (i >= c.lines.size()) continue;
      std::string text = c.lines[i].text;
      if (auto at = text.find("{C}"); at != std::string::npos)
        text.replace(at, 3, t.board_.path());
      if (c.lines[i].part) {
        EXPECT_NE(message.text.find(text), std::string::npos) << message.text;
      } else {
        EXPECT_EQ(message.text, text) << c.name;
      }
    }
  }
}

// What each caller got, one line a call in the system log (here the
// test's own socket), at info: what a sysop reads of the day's calls the
// next morning. Neither VEXO.LOG nor standard error changes.
TEST_F(BinaryTest, EachCallIsOneLineInTheSystemLog) {
  constexpr int kInfo = 8 + 6;  // facility user
  const struct {
    std::string name, node;
    std::function<void(ExampleBoard&)> arrange;
    std::string line;
  } cases[] = {
      {"numbers that agree", "1", [](ExampleBoard&) {},
       "node 1: JOHN SMITH, caller ID 604-555-1234, door 604-555-1234: "
       "validated"},
      {"the other node's caller, from another number", "2",
       [](ExampleBoard&) {},
       "node 2: MARK OWEN, caller ID 604-555-0199, door 604-555-0188: call "
       "ended"},
      {"no section for the caller", "1",
       [](ExampleBoard& t) {
         t.board_.Write("RG/VEXO/NODE1/TARNWEB.MSG",
                        "MESSAGE AVOID_PVT\r\nx\r\nEND MESSAGE\r\n");
       },
       "node 1: JOHN SMITH, caller ID 604-555-1234, door 604-555-1234: no "
       "menu for this caller (no section MESSAGE AVOID_NONE)"},
  };
  for (const auto& c : cases) {
    ExampleBoard t;
    const std::string dir = "RG/VEXO/NODE" + c.node;
    ASSERT_EQ(t.Vexo({"/INIT"}, dir).exit_status, 0);
    c.arrange(t);
    support::LogSocket log(t.board_.Path("log"));
    t.env_["VEXO_SYSTEM_LOG"] = log.path();
    auto run = t.Vexo({"/PATH=C:/" + dir + "/"}, "RG", support::Stderr::Apart);
    EXPECT_EQ(run.exit_status, 0) << c.name << ":\n" << run.out;
    EXPECT_EQ(run.err, "") << c.name;
    const std::vector<std::string> got = log.Take();
    ASSERT_EQ(got.size(), 1u) << c.name;
    const support::SyslogMessage message = support::ParseSyslog(got[0]);
    EXPECT_EQ(message.priority, kInfo) << got[0];
    EXPECT_EQ(message.identity, "vexo") << got[0];
    EXPECT_EQ(message.text, c.line) << c.name;
    if (c.name == "numbers that agree")
      ExpectGolden("example_log.txt", t.board_.Read(dir + "/VEXO.LOG"));
  }
  // The run /CHECK tries aside is no call: it tells the sysop, not the log.
  ASSERT_EQ(Vexo({"/INIT"}, "RG/VEXO/NODE1").exit_status, 0);
  support::LogSocket log(board_.Path("log"));
  env_["VEXO_SYSTEM_LOG"] = log.path();
  const auto check = Vexo({"/CHECK", "/PATH=C:/RG/VEXO/NODE1/"});
  ASSERT_NE(check.out.find("validates the caller"), std::string::npos)
      << check.out;
  EXPECT_EQ(log.Take(), std::vector<std::string>{});
}

// A Misc directory that lets no file be made in it: the line names the
// directory, not the display file that is not there.
TEST_F(BinaryTest, ARefusingDirectoryIsNamedOnStandardError) {
  ASSERT_EQ(Vexo({"/INIT"}, "RG/VEXO/NODE1").exit_status, 0);
  std::filesystem::remove_all(board_.Path("RG/MISC"));
  board_.MakeDir("RG/MISC");
  support::RefusingDirectory misc(board_.Path("RG/MISC"));
  if (!misc.refuses()) GTEST_SKIP() << "no directory here refuses root";
  auto run = Vexo({"/PATH=C:/RG/VEXO/NODE1/"}, "RG", support::Stderr::Apart);
  EXPECT_EQ(run.exit_status, 1);
  EXPECT_TRUE(
      run.out.ends_with("\r\nPath/File access error in line 0 of "
                        "module VEXO     at address 0037:0020\r\n"))
      << run.out;
  const std::string reason =
      ::geteuid() == 0 ? "Read-only file system" : "Permission denied";
  EXPECT_EQ(run.err, "vexo: C:\\RG\\MISC\\ -> " + board_.path() +
                         "/RG/MISC: " + reason +
                         ": no new file may be made in this directory (for "
                         "TARNWEB1.ASC)\n");
}

// Caller A is validated; then the Misc directory's disk fills up and
// caller B's run stops while its display file is written. The board finds
// A's display and password files whole, and no menu to run for B.
TEST_F(BinaryTest, AFullDiskLeavesTheEarlierFilesWholeAndNoMenu) {
  support::SmallDisk disk(board_.Path("RG/MISC"), 64 * 1024);
  if (!disk.mounted()) GTEST_SKIP() << "no tmpfs can be mounted here";
  ASSERT_EQ(Vexo({"/INIT"}, "RG/VEXO/NODE1").exit_status, 0);
  ASSERT_EQ(Vexo({"/PATH=C:/RG/VEXO/NODE1/"}).exit_status, 0);
  const std::string display = board_.Read("RG/MISC/TARNWEB1.ASC");
  const std::string password = board_.Read("RG/MISC/VXPWD.ASC");
  ASSERT_FALSE(display.empty());
  ASSERT_TRUE(board_.Exists("RG/MENUS/TARNWEB1.MNU"));

  // B's display file needs more room than A's took.
  std::string templates = board_.Read("RG/VEXO/NODE1/TARNWEB.MSG");
  std::string more;
  for (int i = 0; i < 100; ++i) more += "|03One more line for the caller.\r\n";
  templates.insert(
      templates.find("END MESSAGE\r\n", templates.find("MESSAGE AVOID_NONE")),
      more);
  board_.Write("RG/VEXO/NODE1/TARNWEB.MSG", templates);
  disk.Fill("FILLER");

  auto run = Vexo({"/PATH=C:/RG/VEXO/NODE1/"}, "RG", support::Stderr::Apart);
  EXPECT_EQ(run.exit_status, 1) << run.out;
  EXPECT_NE(run.out.find("\r\nDisk full in line 0 of module VEXO     at "
                         "address 0037:"),
            std::string::npos)
      << run.out;
  EXPECT_EQ(run.err, "vexo: C:\\RG\\MISC\\TARNWEB1.ASC -> " + board_.path() +
                         "/RG/MISC/TARNWEB1.ASC: No space left on device\n");
  EXPECT_EQ(board_.Read("RG/MISC/TARNWEB1.ASC"), display);
  EXPECT_EQ(board_.Read("RG/MISC/VXPWD.ASC"), password);
  EXPECT_FALSE(board_.Exists("RG/MENUS/TARNWEB1.MNU"));
  EXPECT_EQ(board_.List("RG/MISC"),
            (std::vector<std::string>{"FILLER", "TARNWEB1.ASC", "VXPWD.ASC"}));
}

// Every file a run reads must be a plain file. A FIFO that nobody writes,
// or a link to a device that never ends, would hold the node with the
// caller online; each is the fatal stop of that file at once, and the
// sysop is told what stands there.
TEST_F(BinaryTest, AnInputThatIsNoPlainFileIsTheFatalStopOfThatFile) {
  const struct {
    std::string name, file;
    std::string tail = "/PATH=C:/RG/VEXO/NODE1/", cwd = "RG";
    std::string address;
    std::string stored_date = "";  // VEXO.DDF's line; empty: today's
    std::string removed = "";      // a file taken away first
  } inputs[] = {
      {.name = "daily data",
       .file = "RG/VEXO/NODE1/VEXO.DDF",
       .address = "0031:0010"},
      {.name = "drop file",
       .file = "RG/NODE1/DOOR.SYS",
       .address = "0033:0010"},
      {.name = "node's sysop log",
       .file = "RG/TEMP1/TEMPLOG.1",
       .address = "0032:0010"},
      // Read where the daily data file picks it, on VEXO's new day.
      {.name = "previous day's sysop log",
       .file = "RG/LOGS/SYSOP1.LOG",
       .address = "0032:0010",
       .stored_date = "03-17-1999",
       .removed = "RG/TEMP1/TEMPLOG.1"},
      {.name = "out-of-area list",
       .file = "RG/VEXO/NODE1/TARNWEB.OOA",
       .address = "0034:0010"},
      {.name = "ignore list",
       .file = "RG/VEXO/NODE1/TARNWEB.IGN",
       .address = "0035:0010"},
      {.name = "message input file",
       .file = "RG/VEXO/NODE1/TARNWEB.MSG",
       .address = "0036:0010"},
  };
  const struct {
    std::string what;
    std::function<void(const std::string&)> make;
  } kinds[] = {
      {"a FIFO",
       [](const std::string& path) {
         ASSERT_EQ(mkfifo(path.c_str(), 0600), 0) << path;
       }},
      {"a device",
       [](const std::string& path) {
         std::filesystem::create_symlink("/dev/zero", path);
       }},
  };
  support::ProcessOptions options;
  options.stderr_to = support::Stderr::Apart;
  options.time_limit = std::chrono::seconds(1);
  for (const auto& input : inputs) {
    for (const auto& kind : kinds) {
      const std::string name = input.name + " as " + kind.what;
      ExampleBoard t;
      ASSERT_EQ(t.Vexo({"/INIT"}, "RG/VEXO/NODE1").exit_status, 0);
      if (!input.stored_date.empty()) {
        t.board_.Write("RG/VEXO/NODE1/VEXO.DDF", input.stored_date + "\r\n");
      }
      if (!input.removed.empty())
        std::filesystem::remove(t.board_.Path(input.removed));
      const std::string path = t.board_.Path(input.file);
      std::filesystem::remove(path);
      kind.make(path);
      auto run = t.Vexo({input.tail}, input.cwd, options);
      EXPECT_FALSE(run.timed_out) << name;
      EXPECT_EQ(run.exit_status, 1) << name << ": " << run.out;
      EXPECT_TRUE(
          run.out.ends_with("\r\nPath/File access error in line 0 of module "
                            "VEXO     at address " +
                            input.address + "\r\n"))
          << name << ": " << run.out;
      EXPECT_TRUE(run.err.ends_with(" -> " + path + ": " + kind.what +
                                    ", not a file\n"))
          << name << ": " << run.err;
    }
  }
}

// VEXO.CFG's name taken by what only a POSIX host has.
TEST_F(BinaryTest, AConfigurationThatIsNoPlainFileIsAMissingOne) {
  const NoPlainFile kinds[] = {
      {"a FIFO",
       [](const std::string& path) {
         ASSERT_EQ(mkfifo(path.c_str(), 0600), 0) << path;
       },
       ": a FIFO, not a file\n"},
      {"a device",
       [](const std::string& path) {
         std::filesystem::create_symlink("/dev/zero", path);
       },
       ": a device, not a file\n"},
      {"a loop of links",
       [](const std::string& path) {
         std::filesystem::create_symlink("VEXO.CFG", path);
       },
       ": Too many levels of symbolic links\n"},
  };
  for (const auto& kind : kinds) ExpectAMissingConfiguration(kind);
}

}  // namespace
}  // namespace vexo
