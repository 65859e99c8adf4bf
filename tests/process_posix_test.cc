// The built program started as a POSIX host starts it when something is
// amiss: with descriptors among 0, 1 and 2 closed (on Windows,
// program_win32_test.cc starts vexo.exe without all three), writing to a
// pipe whose reader has gone (SIGPIPE), under a limit on file size
// (SIGXFSZ).
#include "support/process.h"

#include <signal.h>

#include <filesystem>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "process_test.h"
#include "support/samples.h"

namespace vexo {
namespace {

using support::ExpectGolden;
using support::ProcessOptions;
using support::ProcessResult;

TEST_F(ProcessTest, ClosedStandardStreamsAreNotTakenByTheLog) {
  const std::vector<int> closed_sets[] = {{0}, {1}, {2}, {0, 1, 2}};
  for (const std::vector<int>& closed : closed_sets) {
    std::string name = "closed";
    for (int fd : closed) name += " " + std::to_string(fd);
    ProcessOptions options;
    options.closed = closed;

    // A whole run: its log is the log of a run, nothing more.
    std::filesystem::remove(board_.Path("RG/VEXO/NODE1/VEXO.LOG"));
    Init();
    const ProcessResult run = Vexo({"/PATH=C:/RG/VEXO/NODE1/"}, "RG", options);
    EXPECT_EQ(run.exit_status, 0) << name << "\n" << run.out;
    ExpectGolden("example_log.txt", Log());

    // A fatal stop: its report goes to standard output or nowhere.
    std::filesystem::remove(board_.Path("RG/VEXO/NODE1/VEXO.LOG"));
    std::filesystem::rename(board_.Path("RG/NODE1/DOOR.SYS"),
                            board_.Path("RG/NODE1/DOOR.OFF"));
    const ProcessResult stop = Vexo({"/PATH=C:/RG/VEXO/NODE1/"}, "RG", options);
    std::filesystem::rename(board_.Path("RG/NODE1/DOOR.OFF"),
                            board_.Path("RG/NODE1/DOOR.SYS"));
    EXPECT_EQ(stop.exit_status, 1) << name << "\n" << stop.out;
    EXPECT_EQ(Log(), LogLines({"Vexo v4.10 - Logfile Opened",
                               "Checking for Vexo Daily Data file"}))
        << name;

    // The screens without a keyboard: they end as input that has ended,
    // never reading keys from the log.
    board_.Write("VEXO.LOG", "");
    const ProcessResult config = Vexo({"/CONFIG"}, "", options);
    EXPECT_EQ(config.exit_status, 1) << name << "\n" << config.out;
    EXPECT_EQ(
        board_.Read("VEXO.LOG"),
        LogLines({"Vexo v4.10 - Logfile Opened", "Reading Configuration file",
                  "Exit to DOS", "Vexo v4.10 - Logfile Closed", ""}))
        << name;
    EXPECT_FALSE(board_.Exists("VEXO.CFG")) << name;
  }
}

TEST_F(ProcessTest, OutputToAPipeWithoutReaderIsDroppedAndTheRunGoesOn) {
  ProcessOptions unread;
  unread.output_unread = true;
  const ProcessResult init = Vexo({"/INIT"}, "RG/VEXO/NODE1", unread);
  EXPECT_EQ(init.signal, 0);
  EXPECT_EQ(init.exit_status, 0) << init.out;
  EXPECT_EQ(board_.Read("RG/VEXO/NODE1/VEXO.DDF"), CrLf({"03-18-1999"}));

  const ProcessResult run = Vexo({"/PATH=C:/RG/VEXO/NODE1/"}, "RG", unread);
  EXPECT_EQ(run.signal, 0);
  EXPECT_EQ(run.exit_status, 0) << run.out;
  ExpectGolden("example_display.asc", board_.Read("RG/MISC/TARNWEB1.ASC"));
  ExpectGolden("example_menu.mnu", board_.Read("RG/MENUS/TARNWEB1.MNU"));
  ExpectGolden("example_password.asc", board_.Read("RG/MISC/VXPWD.ASC"));
  ExpectGolden("example_log.txt", Log());

  const ProcessResult usage = Vexo({}, "RG", unread);
  EXPECT_EQ(usage.signal, 0);
  EXPECT_EQ(usage.exit_status, 0) << usage.out;
}

TEST_F(ProcessTest, AFileSizeLimitIsTheDiskFullStop) {
  ProcessOptions limited;
  limited.file_size_limit = 0;
  const struct {
    const char* name;
    std::vector<std::string> args;
    std::string cwd;
    std::string_view address;
  } cases[] = {
      {"/INIT",
       {"/INIT"},
       "RG/VEXO/NODE1",
       "0011:0050"},  // VEXO.DDF, at its close
      {"a run",
       {"/PATH=C:/RG/VEXO/NODE1/"},
       "RG",
       "0012:0040"},  // the log's line
  };
  for (const auto& c : cases) {
    const ProcessResult result = Vexo(c.args, c.cwd, limited);
    EXPECT_EQ(result.signal, 0) << c.name;
    EXPECT_EQ(result.exit_status, 1) << c.name << "\n" << result.out;
    EXPECT_NE(result.out.find("\r\nDisk full in line 0 of module VEXO     at "
                              "address " +
                              std::string(c.address) + "\r\n"),
              std::string::npos)
        << c.name << "\n"
        << result.out;
  }
}

}  // namespace
}  // namespace vexo
