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

}  // namespace
}  // namespace vexo
