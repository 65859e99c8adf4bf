// vexo.exe as the board starts it on Windows (DOSBox-X's START, a door of
// the board's own Windows build): a Windows process in a temporary copy of
// the example board, its output through pipes. The program's clock is the
// machine's: what the goldens hold at a fixed time is compared with the
// times of day and the dates put aside.
#include <filesystem>
#include <thread>
#include <vector>

#include "gtest/gtest.h"
#include "support/process.h"
#include "support/samples.h"
#include "support/temp_dir.h"

namespace vexo {
namespace {

using support::RunProcess;
using support::TempDir;
using support::WithoutTimes;

std::string Golden(const std::string& name) {
  return support::ReadHostFile(support::SourceDir() + "/tests/golden/" + name);
}

class WindowsProgramTest : public ::testing::Test {
 protected:
  WindowsProgramTest() {
    std::filesystem::copy(support::SourceDir() + "/examples/board",
                          board_.path(),
                          std::filesystem::copy_options::recursive);
    env_["VEXO_DRIVE_C"] = board_.path();
  }
  support::ProcessResult Vexo(std::vector<std::string> args,
                              const std::string& cwd,
                              support::ProcessOptions options = {}) {
    args.insert(args.begin(), support::VexoBinary());
    options.time_limit = std::chrono::seconds(60);
    return RunProcess(args, board_.Path(cwd), env_, options);
  }
  TempDir board_;
  std::map<std::string, std::string> env_;
};

TEST_F(WindowsProgramTest, ExampleBoardCallerIsValidated) {
  ASSERT_EQ(Vexo({"/INIT"}, "RG/VEXO/NODE1").exit_status, 0);
  auto run = Vexo({"/PATH=C:/RG/VEXO/NODE1/"}, "RG");
  EXPECT_EQ(run.exit_status, 0) << run.out;
  EXPECT_EQ(run.out.find('\x1b'), std::string::npos)
      << "escape sequences on a pipe";
  // Standard output in binary mode: a line end is LF, never CR LF.
  EXPECT_NE(run.out.find("-=[ Caller was identified as 604-555-1234 ]=-\n"),
            std::string::npos)
      << run.out;
  EXPECT_EQ(run.out.find("\r\n"), std::string::npos) << run.out;
  EXPECT_EQ(board_.Read("RG/MENUS/TARNWEB1.MNU"), Golden("example_menu.mnu"));
  EXPECT_EQ(board_.Read("RG/MISC/VXPWD.ASC"), Golden("example_password.asc"));
  EXPECT_EQ(WithoutTimes(board_.Read("RG/MISC/TARNWEB1.ASC")),
            WithoutTimes(Golden("example_display.asc")));
  EXPECT_EQ(WithoutTimes(board_.Read("RG/VEXO/NODE1/VEXO.LOG")),
            WithoutTimes(Golden("example_log.txt")));
}

// The fatal stop's report byte for byte, its CR LF as the program writes
// them; the cause on standard error in the host's own words.
TEST_F(WindowsProgramTest, FatalStopReportIsByteExact) {
  std::filesystem::remove(board_.Path("RG/NODE1/DOOR.SYS"));
  support::ProcessOptions options;
  options.stderr_to = support::Stderr::Apart;
  auto run = Vexo({"/path=c:\\rg\\vexo\\node1"}, "RG", options);
  EXPECT_EQ(run.exit_status, 1);
  EXPECT_TRUE(
      run.out.ends_with("-=[ Reading Drop file.  Type: DOOR.SYS ]=-\n"
                        "\r\nFile not found in line 0 of module VEXO     at "
                        "address 0033:0010\r\n"))
      << run.out;
  EXPECT_TRUE(run.err.starts_with(
                  "vexo: c:\\rg\\vexo\\node1\\..\\..\\NODE1\\DOOR.SYS -> ") ||
              run.err.starts_with("vexo: C:\\RG\\NODE1\\DOOR.SYS -> "))
      << run.err;
  EXPECT_NE(run.err.find(board_.Path("RG\\NODE1\\DOOR.SYS")), std::string::npos)
      << run.err;
}

// Started without standard input, output or error (a door kit's launcher
// that passes none): the missing streams are the null device, and the run
// writes the board's files as always.
TEST_F(WindowsProgramTest, MissingStandardStreamsAreTheNullDevice) {
  ASSERT_EQ(Vexo({"/INIT"}, "RG/VEXO/NODE1").exit_status, 0);
  support::ProcessOptions options;
  options.closed = {0, 1, 2};
  auto run = Vexo({"/PATH=C:/RG/VEXO/NODE1/"}, "RG", options);
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(board_.Read("RG/MENUS/TARNWEB1.MNU"), Golden("example_menu.mnu"));
}

// Runs at once on one node, as callers in quick succession or a sysop's
// retries make them: each replaces the display file, the menu and
// VXPWD.ASC while the others read and replace the same files. Windows
// refuses a replacement while another holds the file open; each waits its
// turn, and none stops.
TEST_F(WindowsProgramTest, RunsAtOnceOnOneNodeAllReplaceTheirFiles) {
  ASSERT_EQ(Vexo({"/INIT"}, "RG/VEXO/NODE1").exit_status, 0);
  constexpr int kRuns = 12;
  std::vector<support::ProcessResult> runs(kRuns);
  std::vector<std::thread> started;
  for (int i = 0; i < kRuns; ++i) {
    started.emplace_back(
        [&, i] { runs[i] = Vexo({"/PATH=C:/RG/VEXO/NODE1/"}, "RG"); });
  }
  for (std::thread& run : started) run.join();
  for (int i = 0; i < kRuns; ++i)
    EXPECT_EQ(runs[i].exit_status, 0) << "run " << i << ": " << runs[i].out;
  EXPECT_EQ(board_.Read("RG/MENUS/TARNWEB1.MNU"), Golden("example_menu.mnu"));
  EXPECT_EQ(board_.Read("RG/MISC/VXPWD.ASC"), Golden("example_password.asc"));
  for (std::string_view dir : {"RG/MISC", "RG/MENUS"}) {
    for (const std::string& name : board_.List(dir))
      EXPECT_EQ(name.find(".tmp"), std::string::npos) << dir << "/" << name;
  }
}

}  // namespace
}  // namespace vexo
