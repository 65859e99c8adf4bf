#include "platform/random_reader.h"

#include <filesystem>

#include "gtest/gtest.h"
#include "platform/host_file_system.h"
#include "support/temp_dir.h"

namespace vexo {
namespace {

class RandomReaderTest : public ::testing::Test {
 protected:
  support::TempDir dir_;
  MapEnvironment env_;
  HostFileSystem files_{env_, dir_.path()};
};

TEST_F(RandomReaderTest, ReadsByOffset) {
  dir_.Write("big.log", "0123456789");
  auto reader = files_.OpenRandom("BIG.LOG");
  ASSERT_TRUE(reader);
  EXPECT_EQ(reader->Size(), 10u);
  std::string out;
  ASSERT_TRUE(reader->ReadAt(7, 8, out));
  EXPECT_EQ(out, "789");
}

TEST_F(RandomReaderTest, ViewMapsTheAskedBytes) {
  dir_.Write("big.log", std::string(10000, 'a') + "tail");
  auto reader = files_.OpenRandom("BIG.LOG");
  ASSERT_TRUE(reader);
  auto view = reader->View(9998, 100);
  ASSERT_TRUE(view);
  EXPECT_EQ(*view, "aatail");
  EXPECT_EQ(*reader->View(20000, 10), "");
}

using RandomReaderDeathTest = RandomReaderTest;

TEST_F(RandomReaderDeathTest, FileCutShortUnderTheMappingIsAClearStop) {
  dir_.Write("big.log", std::string(1 << 20, 'x'));
  EXPECT_EXIT(
      {
        RandomReader::SetFaultReport("cut short\r\n");
        auto reader = files_.OpenRandom("BIG.LOG");
        auto view = reader->View(0, 1 << 20);
        std::filesystem::resize_file(dir_.Path("big.log"), 0);
        volatile char last = (*view)[(1 << 20) - 1];
        (void)last;
        std::exit(2);
      },
      ::testing::ExitedWithCode(1), "");
}

}  // namespace
}  // namespace vexo
