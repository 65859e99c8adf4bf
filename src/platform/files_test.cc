#include "platform/files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "gtest/gtest.h"
#include "support/temp_dir.h"

namespace vexo {
namespace {

using support::TempDir;

class FilesTest : public ::testing::Test {
 protected:
  TempDir dir_;
  MapEnvironment env_;
  FileSystem files_{env_, dir_.path()};

  std::vector<std::string> ReadAll(std::string_view name) {
    auto reader = files_.OpenText(name);
    EXPECT_TRUE(reader);
    std::vector<std::string> lines;
    while (reader && !reader->AtEnd()) lines.push_back(*reader->ReadLine());
    return lines;
  }
};

TEST_F(FilesTest, DosNamesMapToHostPaths) {
  dir_.Write("rg/sysop.log", "x");
  dir_.Write("Mixed/Case.Txt", "x");
  env_.Set("VEXO_DRIVE_C", dir_.path());
  const struct {
    std::string_view dos;
    std::string host;
  } cases[] = {
      {"C:\\RG\\SYSOP.LOG", dir_.Path("rg/sysop.log")},
      {"c:/rg/Sysop.Log", dir_.Path("rg/sysop.log")},
      {"C:RG\\SYSOP.LOG", dir_.Path("rg/sysop.log")},
      {"RG\\\\SYSOP.LOG", dir_.Path("rg/sysop.log")},
      {".\\MIXED\\CASE.TXT", dir_.Path("./Mixed/Case.Txt")},
      {"MIXED\\NEW.TXT", dir_.Path("Mixed/NEW.TXT")},  // created as spelled
  };
  for (const auto& c : cases) {
    auto host = files_.HostPath(c.dos);
    ASSERT_TRUE(host) << c.dos;
    EXPECT_EQ(std::filesystem::path(*host).lexically_normal(),
              std::filesystem::path(c.host).lexically_normal())
        << c.dos;
  }
  EXPECT_EQ(*files_.HostPath("\\etc\\passwd"), "/etc/passwd");
}

TEST_F(FilesTest, FailuresCarryTheDosTexts) {
  dir_.Write("file", "x");
  dir_.MakeDir("locked");
  dir_.Write("locked/inside", "x");
  chmod(dir_.Path("locked").c_str(), 0);
  env_.Set("VEXO_DRIVE_E", dir_.Path("gone"));
  const bool root = geteuid() == 0;  // root is never refused access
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
  if (!root) {
    auto reader = files_.OpenText("LOCKED\\INSIDE");
    ASSERT_FALSE(reader);
    EXPECT_EQ(reader.failure().Description(), "Path not found");
  }
  chmod(dir_.Path("locked").c_str(), 0700);
  dir_.Write("ro.txt", "x");
  chmod(dir_.Path("ro.txt").c_str(), 0444);
  if (root) {
    // Root passes every mode check; sysfs still refuses it this file.
    std::filesystem::remove(dir_.Path("ro.txt"));
    std::filesystem::create_symlink("/sys/kernel/notes", dir_.Path("ro.txt"));
  }
  auto writer = files_.CreateText("RO.TXT");
  ASSERT_FALSE(writer);
  EXPECT_EQ(writer.failure().Description(), "Path/File access error");
}

TEST_F(FilesTest, ReadingPastTheLastLineFails) {
  dir_.Write("one.txt", "only\r\n");
  auto reader = files_.OpenText("ONE.TXT");
  ASSERT_TRUE(reader);
  EXPECT_EQ(*reader->ReadLine(), "only");
  EXPECT_TRUE(reader->AtEnd());
  auto past = reader->ReadLine();
  ASSERT_FALSE(past);
  EXPECT_EQ(past.failure().Description(), "Input past end of file");
}

TEST_F(FilesTest, ReadErrorIsNoEndOfFile) {
  // The host refuses to read this file's first bytes: every loop that reads
  // to the end must meet the failure, not take it for the end of the file.
  if (!std::filesystem::exists("/proc/self/mem")) GTEST_SKIP();
  auto reader = files_.OpenText("\\PROC\\SELF\\MEM");
  ASSERT_TRUE(reader);
  EXPECT_FALSE(reader->AtEnd());
  auto line = reader->ReadLine();
  ASSERT_FALSE(line);
  EXPECT_EQ(line.failure().Description(), "Device I/O error");
}

TEST_F(FilesTest, LinesEndAtCrLfCrOrLf) {
  dir_.Write("mixed.txt", std::string("a\r\nb\rc\nd\r\r\ne\x1a\0f", 15));
  EXPECT_EQ(ReadAll("MIXED.TXT"),
            (std::vector<std::string>{"a", "b", "c", "d", "",
                                      std::string("e\x1a\0f", 4)}));
  dir_.Write("empty.txt", "");
  EXPECT_TRUE(ReadAll("EMPTY.TXT").empty());
  dir_.Write("blank.txt", "\r\n");
  EXPECT_EQ(ReadAll("BLANK.TXT"), std::vector<std::string>{""});
}

TEST_F(FilesTest, CrLfSplitAcrossTheReadBufferIsOneLineEnd) {
  std::string first(64 * 1024 - 1, 'x');
  dir_.Write("split.txt", first + "\r\nnext");
  auto lines = ReadAll("SPLIT.TXT");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].size(), kMaxLineBytes);  // cut to the line limit
  EXPECT_EQ(lines[1], "next");
}

TEST_F(FilesTest, WrittenLinesEndInCrLf) {
  auto writer = files_.CreateText("OUT.TXT");
  ASSERT_TRUE(writer);
  ASSERT_TRUE(writer->WriteLine("\xC9\xCD"));
  ASSERT_TRUE(writer->WriteLine(""));
  ASSERT_TRUE(writer->Close());
  EXPECT_EQ(dir_.Read("OUT.TXT"), "\xC9\xCD\r\n\r\n");
}

TEST_F(FilesTest, ReplaceTextLeavesTheOldFileUntilClosed) {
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

TEST_F(FilesTest, AppendWritesOverAnEndOfFileMark) {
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

TEST_F(FilesTest, FullDiskIsReported) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP();
  std::filesystem::create_symlink("/dev/full", dir_.Path("VEXO.LOG"));
  auto log = files_.OpenAppend("VEXO.LOG");
  ASSERT_TRUE(log);
  Status s = log->WriteLine("line");
  ASSERT_FALSE(s);
  EXPECT_EQ(s.failure().Description(), "Disk full");
}

TEST_F(FilesTest, RecordWriteKeepsTheTailAndCreatesPrivateFiles) {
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

TEST_F(FilesTest, RandomReaderReadsByOffset) {
  dir_.Write("big.log", "0123456789");
  auto reader = files_.OpenRandom("BIG.LOG");
  ASSERT_TRUE(reader);
  EXPECT_EQ(reader->Size(), 10u);
  std::string out;
  ASSERT_TRUE(reader->ReadAt(7, 8, out));
  EXPECT_EQ(out, "789");
}

TEST_F(FilesTest, DeleteRemovesTheFile) {
  dir_.Write("VEXO.SET", "x");
  ASSERT_TRUE(files_.Delete("vexo.set"));
  EXPECT_FALSE(dir_.Exists("VEXO.SET"));
  Status again = files_.Delete("VEXO.SET");
  ASSERT_FALSE(again);
  EXPECT_EQ(again.failure().Description(), "File not found");
}

}  // namespace
}  // namespace vexo

namespace vexo {
namespace {

TEST(RandomReaderView, MapsTheAskedBytes) {
  support::TempDir dir;
  MapEnvironment env;
  FileSystem files(env, dir.path());
  dir.Write("big.log", std::string(10000, 'a') + "tail");
  auto reader = files.OpenRandom("BIG.LOG");
  ASSERT_TRUE(reader);
  auto view = reader->View(9998, 100);
  ASSERT_TRUE(view);
  EXPECT_EQ(*view, "aatail");
  EXPECT_EQ(*reader->View(20000, 10), "");
}

TEST(RandomReaderViewDeathTest, FileCutShortUnderTheMappingIsAClearStop) {
  support::TempDir dir;
  MapEnvironment env;
  FileSystem files(env, dir.path());
  dir.Write("big.log", std::string(1 << 20, 'x'));
  EXPECT_EXIT(
      {
        RandomReader::SetFaultReport("cut short\r\n");
        auto reader = files.OpenRandom("BIG.LOG");
        auto view = reader->View(0, 1 << 20);
        std::filesystem::resize_file(dir.Path("big.log"), 0);
        volatile char last = (*view)[(1 << 20) - 1];
        (void)last;
        std::exit(2);
      },
      ::testing::ExitedWithCode(1), "");
}

}  // namespace
}  // namespace vexo
