#include "platform/cpus.h"

#include "gtest/gtest.h"
#include "platform/file_win32.h"

namespace vexo {
namespace {

// The processors the process may run on, as the sysop set them
// (start /affinity): no more than its affinity holds.
TEST(UsableCpusOnWindows, TheProcessAffinityIsTheLimit) {
  DWORD_PTR process = 0, system = 0;
  ASSERT_TRUE(
      ::GetProcessAffinityMask(::GetCurrentProcess(), &process, &system));
  EXPECT_GE(UsableCpus(), 1u);
  EXPECT_LE(UsableCpus(), ::GetActiveProcessorCount(ALL_PROCESSOR_GROUPS));
  DWORD_PTR one = process & (~process + 1);  // the lowest processor allowed
  if (!::SetProcessAffinityMask(::GetCurrentProcess(), one))
    GTEST_SKIP() << "the affinity cannot be set here";
  const unsigned usable = UsableCpus();
  ::SetProcessAffinityMask(::GetCurrentProcess(), process);
  EXPECT_EQ(usable, 1u);
}

// The scan's AVX2 filter runs on Windows where the processor has AVX2, as
// the system itself tells.
TEST(VectorWidthOnWindows, AsTheSystemTellsTheProcessor) {
  constexpr DWORD kAvx2 = 40;  // PF_AVX2_INSTRUCTIONS_AVAILABLE
  EXPECT_EQ(VectorWidth(), ::IsProcessorFeaturePresent(kAvx2) ? 32u : 16u);
}

}  // namespace
}  // namespace vexo
