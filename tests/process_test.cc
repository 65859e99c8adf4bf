// The built program started as hosts start it when something is amiss: as
// many nodes at once on one activity log. On Windows it is vexo.exe,
// started as a Windows process, whose clock is the machine's: the log is
// compared with its times put aside.
#include "process_test.h"

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "gtest/gtest.h"
#include "support/process.h"
#include "support/samples.h"
#include "support/temp_dir.h"

namespace vexo {
namespace {

using support::ProcessResult;
using support::TempDir;
using support::WithoutTimes;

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

  const std::string log = WithoutTimes(dir.Read("VEXO.LOG"));
  const std::string kept = CrLf({"an earlier block"});
  EXPECT_TRUE(log.starts_with(kept)) << log;
  EXPECT_EQ(log.find('\x1a'), std::string::npos) << log;
  // Lines of different runs may take turns; each line stays whole.
  EXPECT_EQ(log.size(), kept.size() + kRuns * kMissingConfigBlock.size())
      << log;
  for (const std::string& line :
       support::SplitCrLf(WithoutTimes(kMissingConfigBlock))) {
    if (line.empty()) continue;
    EXPECT_EQ(Count(log, line + "\r\n"), static_cast<std::size_t>(kRuns))
        << line;
  }
}

}  // namespace
}  // namespace vexo
