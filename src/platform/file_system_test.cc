#include "platform/file_system.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "gtest/gtest.h"
#include "platform/host_file_system.h"
#include "support/temp_dir.h"

namespace vexo {
namespace {

using support::TempDir;

// The status of a result.
template <typename T>
Status StatusOf(const Result<T>& r) {
  if (r) return {};
  return r.failure();
}

class FileSystemTest : public ::testing::Test {
 protected:
  TempDir dir_;
  MapEnvironment env_;
  HostFileSystem files_{env_, dir_.path()};
};

TEST_F(FileSystemTest, FailuresCarryTheDosTexts) {
  dir_.Write("file", "x");
  env_.Set("VEXO_DRIVE_E", dir_.Path("gone"));
  const struct {
    std::string_view dos;
    std::string_view description;
  } cases[] = {
      {"MISSING.TXT", "File not found"},  {"NODIR\\FILE.TXT", "Path not found"},
      {"FILE\\INSIDE", "Path not found"},  // a file used as a directory
      {"D:\\FILE.TXT", "Path not found"},  // no VEXO_DRIVE_D
      {"E:\\FILE.TXT", "Path not found"},  // VEXO_DRIVE_E names no directory
      {"BAD?NAME.TXT", "Bad file name"},  {"", "Bad file name"},
      {".", "Path/File access error"},  // a directory is no text file
  };
  for (const auto& c : cases) {
    auto reader = files_.OpenText(c.dos);
    ASSERT_FALSE(reader) << c.dos;
    EXPECT_EQ(reader.failure().Description(), c.description) << c.dos;
  }
}

TEST_F(FileSystemTest, ADirectoryInPlaceOfAFileIsAnAccessError) {
  dir_.MakeDir("VEXO.LOG");
  const struct {
    std::string_view name;
    Status status;
  } cases[] = {
      {"open", StatusOf(files_.OpenForReading("VEXO.LOG"))},
      {"random", StatusOf(files_.OpenRandom("VEXO.LOG"))},
      {"record", StatusOf(files_.ReadRecord("VEXO.LOG", 1))},
      {"create", StatusOf(files_.CreateText("VEXO.LOG"))},
      {"replace", StatusOf(files_.ReplaceText("VEXO.LOG"))},
      {"append", StatusOf(files_.OpenAppend("VEXO.LOG"))},
      {"write record", files_.WriteRecord("VEXO.LOG", "x")},
      {"delete", files_.Delete("VEXO.LOG")},
  };
  for (const auto& c : cases) {
    ASSERT_FALSE(c.status) << c.name;
    EXPECT_EQ(c.status.failure().Description(), "Path/File access error")
        << c.name;
  }
  EXPECT_TRUE(std::filesystem::is_directory(dir_.Path("VEXO.LOG")));
}

// Files whose modes refuse the program. Root passes every mode check; what
// the host reports then is shown by the errno table (failure_posix_test.cc).
TEST_F(FileSystemTest, FilesTheHostRefusesAreAccessErrors) {
  if (geteuid() == 0) GTEST_SKIP() << "root is refused by no file's mode";
  dir_.Write("locked/inside", "x");
  chmod(dir_.Path("locked").c_str(), 0);
  auto reader = files_.OpenText("LOCKED\\INSIDE");
  chmod(dir_.Path("locked").c_str(), 0700);
  ASSERT_FALSE(reader);
  EXPECT_EQ(reader.failure().Description(), "Path/File access error");
  dir_.Write("ro.txt", "x");
  chmod(dir_.Path("ro.txt").c_str(), 0444);
  auto writer = files_.CreateText("RO.TXT");
  ASSERT_FALSE(writer);
  EXPECT_EQ(writer.failure().Description(), "Path/File access error");
}

TEST_F(FileSystemTest, ReplaceTextLeavesTheOldFileUntilClosed) {
  dir_.Write("VEXO.DDF", "03-17-1999\r\n");
  {
    auto writer = files_.ReplaceText("vexo.ddf");
    ASSERT_TRUE(writer);
    ASSERT_TRUE(writer->WriteLine("03-18-1999"));
    EXPECT_EQ(dir_.Read("VEXO.DDF"), "03-17-1999\r\n");
    ASSERT_TRUE(writer->Close());
  }
  EXPECT_EQ(dir_.Read("VEXO.DDF"), "03-18-1999\r\n");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_.path()), {}),
            1);
}

TEST_F(FileSystemTest, AppendWritesOverAnEndOfFileMark) {
  const struct {
    std::string before, after;
  } cases[] = {
      {"", "new\r\n"},
      {"old\r\n", "old\r\nnew\r\n"},
      {"old\r\n\x1a", "old\r\nnew\r\n"},
      {"old\r\n\x1a\x1a junk", "old\r\nnew\r\n"},
      {"\x1a" + std::string(128, 'x'),
       "\x1a" + std::string(128, 'x') + "new\r\n"},  // mark too far back
  };
  for (const auto& c : cases) {
    dir_.Write("VEXO.LOG", c.before);
    auto log = files_.OpenAppend("VEXO.LOG");
    ASSERT_TRUE(log);
    ASSERT_TRUE(log->WriteLine("new"));
    EXPECT_EQ(dir_.Read("VEXO.LOG"), c.after) << c.before.size();
  }
}

TEST_F(FileSystemTest, RecordWriteKeepsTheTailAndCreatesPrivateFiles) {
  ASSERT_TRUE(files_.WriteRecord("VEXO.CFG", "abc"));
  struct stat st {};
  ASSERT_EQ(stat(dir_.Path("VEXO.CFG").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  chmod(dir_.Path("VEXO.CFG").c_str(), 0644);
  dir_.Write("VEXO.CFG", "0123456789");
  chmod(dir_.Path("VEXO.CFG").c_str(), 0644);
  ASSERT_TRUE(files_.WriteRecord("VEXO.CFG", "abc"));
  EXPECT_EQ(dir_.Read("VEXO.CFG"), "abc3456789");
  ASSERT_EQ(stat(dir_.Path("VEXO.CFG").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0644u);
  EXPECT_EQ(*files_.ReadRecord("VEXO.CFG", 4), "abc3");
  EXPECT_EQ(*files_.ReadRecord("VEXO.CFG", 466), "abc3456789");
}

TEST_F(FileSystemTest, DeleteRemovesTheFile) {
  dir_.Write("OLD.MNU", "x");
  ASSERT_TRUE(files_.Delete("old.mnu"));
  EXPECT_FALSE(dir_.Exists("OLD.MNU"));
  Status again = files_.Delete("OLD.MNU");
  ASSERT_FALSE(again);
  EXPECT_EQ(again.failure().Description(), "File not found");
}

}  // namespace
}  // namespace vexo
