#include "platform/text_files.h"

#include "doubles/faulty_file_system.h"
#include "doubles/map_environment.h"
#include "gtest/gtest.h"
#include "platform/host_file_system.h"
#include "support/temp_dir.h"

namespace vexo {
namespace {

using support::TempDir;

class TextFiles : public ::testing::Test {
 protected:
  TempDir dir_;
  MapEnvironment env_;
  HostFileSystem files_{env_, dir_.path()};

  std::vector<std::string> ReadAll(std::string_view name) {
    auto reader = files_.OpenText(name);
    EXPECT_TRUE(reader);
    std::vector<std::string> lines;
    while (reader && !reader->AtEnd()) lines.push_back(*reader->ReadLine());
    return lines;
  }
};

TEST_F(TextFiles, ReadingPastTheLastLineFails) {
  dir_.Write("one.txt", "only\r\n");
  auto reader = files_.OpenText("ONE.TXT");
  ASSERT_TRUE(reader);
  EXPECT_EQ(*reader->ReadLine(), "only");
  EXPECT_TRUE(reader->AtEnd());
  auto past = reader->ReadLine();
  ASSERT_FALSE(past);
  EXPECT_EQ(past.failure().Description(), "Input past end of file");
}

TEST_F(TextFiles, ReadErrorIsNoEndOfFile) {
  // Every loop that reads to the end must meet a read failure, not take it
  // for the end of the file: at the first bytes, or after lines read.
  const Failure kIoError{FailureKind::DeviceIoError};
  dir_.Write("two.txt", "one\r\ntwo\r\n");
  {
    FaultyFileSystem faulty(files_);
    faulty.Fail(FileOp::Read, "TWO.TXT", kIoError);
    auto reader = faulty.OpenText("TWO.TXT");
    ASSERT_TRUE(reader);
    EXPECT_FALSE(reader->AtEnd());
    auto line = reader->ReadLine();
    ASSERT_FALSE(line);
    EXPECT_EQ(line.failure().Description(), "Device I/O error");
  }
  FaultyFileSystem faulty(files_);
  auto reader = faulty.OpenText("TWO.TXT");
  ASSERT_TRUE(reader);
  EXPECT_EQ(*reader->ReadLine(), "one");
  faulty.Fail(FileOp::Read, "TWO.TXT", kIoError);
  EXPECT_EQ(*reader->ReadLine(), "two");  // read before the failure
  EXPECT_FALSE(reader->AtEnd());
  auto past = reader->ReadLine();
  ASSERT_FALSE(past);
  EXPECT_EQ(past.failure().kind, kIoError.kind);
}

TEST_F(TextFiles, LinesEndAtCrLfCrOrLf) {
  dir_.Write("mixed.txt", std::string("a\r\nb\rc\nd\r\r\ne\x1a\0f", 15));
  EXPECT_EQ(ReadAll("MIXED.TXT"),
            (std::vector<std::string>{"a", "b", "c", "d", "",
                                      std::string("e\x1a\0f", 4)}));
  dir_.Write("empty.txt", "");
  EXPECT_TRUE(ReadAll("EMPTY.TXT").empty());
  dir_.Write("blank.txt", "\r\n");
  EXPECT_EQ(ReadAll("BLANK.TXT"), std::vector<std::string>{""});
}

TEST_F(TextFiles, CrLfSplitAcrossTheReadBufferIsOneLineEnd) {
  std::string first(64 * 1024 - 1, 'x');
  dir_.Write("split.txt", first + "\r\nnext");
  auto lines = ReadAll("SPLIT.TXT");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].size(), kMaxLineBytes);  // cut to the line limit
  EXPECT_EQ(lines[1], "next");
}

TEST_F(TextFiles, WrittenLinesEndInCrLf) {
  auto writer = files_.CreateText("OUT.TXT");
  ASSERT_TRUE(writer);
  ASSERT_TRUE(writer->WriteLine("\xC9\xCD"));
  ASSERT_TRUE(writer->WriteLine(""));
  ASSERT_TRUE(writer->Close());
  EXPECT_EQ(dir_.Read("OUT.TXT"), "\xC9\xCD\r\n\r\n");
}

TEST_F(TextFiles, FullDiskIsReported) {
  FaultyFileSystem faulty(files_);
  faulty.FailWriteAfter("VEXO.LOG", 3, Failure{FailureKind::DiskFull});
  auto log = faulty.OpenAppend("VEXO.LOG");
  ASSERT_TRUE(log);
  Status s = log->WriteLine("line");
  ASSERT_FALSE(s);
  EXPECT_EQ(s.failure().Description(), "Disk full");
  EXPECT_EQ(dir_.Read("VEXO.LOG"), "lin");  // what the disk took stays
}

}  // namespace
}  // namespace vexo
