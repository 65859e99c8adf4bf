// The built program started as hosts start it when something is amiss: with
// standard streams closed, writing to a pipe whose reader has gone, under a
// limit on file size, or as many nodes at once on one activity log.
#include "support/process.h"

#include <signal.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "gtest/gtest.h"
#include "support/samples.h"
#include "support/temp_dir.h"

namespace vexo {
namespace {

using support::CrLf;
using support::ExpectGolden;
using support::ProcessOptions;
using support::ProcessResult;
using support::TempDir;

constexpr long long kEvening = 921791107;  // 03-18-1999 21:05:07
constexpr std::string_view kLogPrefix = "21:05:07 | 03-18-1999 [VEXO]: ";

// The activity log lines of `messages`, written at kEvening; "" is the
// empty line that ends a block.
std::string LogLines(std::initializer_list<std::string_view> messages) {
  std::string out;
  for (std::string_view message : messages) {
    if (!message.empty()) out += kLogPrefix;
    out += std::string(message) + "\r\n";
  }
  return out;
}

const std::string kMissingConfigBlock = LogLines(
    {"Vexo v4.10 - Logfile Opened", "Error when opening configuration file",
     "Exit to DOS", "Vexo v4.10 - Logfile Closed", ""});

std::size_t Count(const std::string& text, std::string_view what) {
  std::size_t n = 0;
  for (auto at = text.find(what); at != std::string::npos;
       at = text.find(what, at + what.size())) {
    ++n;
  }
  return n;
}

class ProcessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::copy(support::SourceDir() + "/examples/board",
                          board_.path(),
                          std::filesystem::copy_options::recursive);
    env_ = support::FakeClockEnv(kEvening);
    env_["VEXO_DRIVE_C"] = board_.path();
  }
  ProcessResult Vexo(std::vector<std::string> args, const std::string& cwd,
                     const ProcessOptions& options = {}) const {
    args.insert(args.begin(), support::VexoBinary());
    return support::RunProcess(args, board_.Path(cwd), env_, options);
  }
  // The daily data file, written as a sysop would before the first run.
  void Init() const {
    ASSERT_EQ(Vexo({"/INIT"}, "RG/VEXO/NODE1").exit_status, 0);
  }
  std::string Log() const { return board_.Read("RG/VEXO/NODE1/VEXO.LOG"); }

  TempDir board_;
  std::map<std::string, std::string> env_;
};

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

TEST_F(ProcessTest, RunsStartingTogetherOnAMarkedLogKeepEveryLine) {
  // Many nodes at once, each ending in the missing-configuration stop: a
  // run that cut the log at its mark after another had written there would
  // take that run's lines away.
  constexpr int kRuns = 16;
  TempDir dir;
  const std::string before = CrLf({"an earlier block"}) + "\x1a";
  dir.Write("VEXO.LOG", before);
  std::atomic<bool> go{false};
  std::atomic<int> failed{0};
  std::vector<std::thread> runs;
  for (int i = 0; i < kRuns; ++i) {
    runs.emplace_back([&] {
      while (!go) std::this_thread::yield();
      const ProcessResult run = support::RunProcess(
          {support::VexoBinary(), "/CURRENT"}, dir.path(), env_);
      if (run.exit_status != 1) ++failed;
    });
  }
  go = true;
  for (std::thread& run : runs) run.join();
  EXPECT_EQ(failed, 0);

  const std::string log = dir.Read("VEXO.LOG");
  const std::string kept = CrLf({"an earlier block"});
  EXPECT_TRUE(log.starts_with(kept)) << log;
  EXPECT_EQ(log.find('\x1a'), std::string::npos) << log;
  // Lines of different runs may take turns; each line stays whole.
  EXPECT_EQ(log.size(), kept.size() + kRuns * kMissingConfigBlock.size())
      << log;
  for (const std::string& line : support::SplitCrLf(kMissingConfigBlock)) {
    if (line.empty()) continue;
    EXPECT_EQ(Count(log, line + "\r\n"), static_cast<std::size_t>(kRuns))
        << line;
  }
}

}  // namespace
}  // namespace vexo
