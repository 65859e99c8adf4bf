#include "platform/random_reader.h"

#include <filesystem>
#include <string>

#include "doubles/map_environment.h"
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

TEST_F(RandomReaderTest, ReadsByOffsetUpToTheEnd) {
  dir_.Write("big.log", "0123456789");
  auto reader = files_.OpenRandom("BIG.LOG");
  ASSERT_TRUE(reader);
  EXPECT_EQ(reader->Size(), 10u);
  std::string out(8, '\0');
  auto got = reader->ReadAt(7, out.data(), out.size());
  ASSERT_TRUE(got);
  EXPECT_EQ(out.substr(0, *got), "789");
  got = reader->ReadAt(20, out.data(), out.size());
  ASSERT_TRUE(got);
  EXPECT_EQ(*got, 0u);
}

// No signal and no stop: the reader gives fewer bytes than its size
// promised, and the one who reads decides what that means.
TEST_F(RandomReaderTest, FileCutShortAfterOpeningReadsShort) {
  dir_.Write("big.log", std::string(1 << 20, 'x'));
  auto reader = files_.OpenRandom("BIG.LOG");
  ASSERT_TRUE(reader);
  std::filesystem::resize_file(dir_.Path("big.log"), 5000);
  std::string out(1 << 16, '\0');
  auto got = reader->ReadAt(4096, out.data(), out.size());
  ASSERT_TRUE(got);
  EXPECT_EQ(*got, 904u);
  EXPECT_EQ(reader->Size(), 1u << 20);
}

}  // namespace
}  // namespace vexo
