#include "platform/file_system.h"

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>
#include <thread>

#include "doubles/faulty_file_system.h"
#include "doubles/map_environment.h"
#include "gtest/gtest.h"
#include "platform/host_file_system.h"
#include "support/file_operations.h"
#include "support/temp_dir.h"

namespace vexo {
namespace {

using support::StatusOf;
using support::TempDir;

class FileSystemTest : public ::testing::Test {
 protected:
  TempDir dir_;
  MapEnvironment env_;
  HostFileSystem files_{env_, dir_.path()};
};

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

// A record whose file has other hard links is written in place, so that
// every name still shows the one file; a replaced text file is new.
TEST_F(FileSystemTest, ARecordWithHardLinksIsWrittenInPlace) {
  dir_.Write("VEXO.CFG", "0123456789");
  std::filesystem::create_hard_link(dir_.Path("VEXO.CFG"),
                                    dir_.Path("NODE2.CFG"));
  ASSERT_TRUE(files_.WriteRecord("VEXO.CFG", "abc"));
  EXPECT_EQ(dir_.Read("VEXO.CFG"), "abc3456789");
  EXPECT_EQ(dir_.Read("NODE2.CFG"), "abc3456789");
  EXPECT_TRUE(std::filesystem::equivalent(dir_.Path("VEXO.CFG"),
                                          dir_.Path("NODE2.CFG")));
  EXPECT_EQ(dir_.List(), (std::vector<std::string>{"NODE2.CFG", "VEXO.CFG"}));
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

TEST_F(FileSystemTest, DeleteRemovesTheFile) {
  dir_.Write("OLD.MNU", "x");
  ASSERT_TRUE(files_.Delete("old.mnu"));
  EXPECT_FALSE(dir_.Exists("OLD.MNU"));
  Status again = files_.Delete("OLD.MNU");
  ASSERT_FALSE(again);
  EXPECT_EQ(again.failure().Description(), "File not found");
}

TEST_F(FileSystemTest, TwoRunsStartingOnAnEndOfFileMarkBothKeepTheirLines) {
  dir_.Write("VEXO.LOG", "old\r\n\x1a");
  FaultyFileSystem first(files_), second(files_);
  std::mutex mutex;
  std::condition_variable changed;
  bool second_at_lock = false, second_done = false;
  second.Before(FileOp::Lock, "VEXO.LOG", [&] {
    std::lock_guard<std::mutex> hold(mutex);
    second_at_lock = true;
    changed.notify_all();
  });
  std::thread second_run;
  // The first run has found the mark and is about to cut the file there.
  // The second starts now; the first goes on once the second has come to
  // the lock, or (finding none) has written all its lines.
  first.Before(FileOp::Truncate, "VEXO.LOG", [&] {
    second_run = std::thread([&] {
      if (auto log = second.OpenAppend("VEXO.LOG")) {
        EXPECT_TRUE(log->WriteLine("second"));
        EXPECT_TRUE(log->Close());
      } else {
        ADD_FAILURE() << log.failure().Description();
      }
      std::lock_guard<std::mutex> hold(mutex);
      second_done = true;
      changed.notify_all();
    });
    std::unique_lock<std::mutex> hold(mutex);
    changed.wait(hold, [&] { return second_at_lock || second_done; });
  });
  if (auto log = first.OpenAppend("VEXO.LOG")) {
    EXPECT_TRUE(log->WriteLine("first"));
    EXPECT_TRUE(log->Close());
  } else {
    ADD_FAILURE() << log.failure().Description();
  }
  if (second_run.joinable()) second_run.join();

  const std::string after = dir_.Read("VEXO.LOG");
  EXPECT_TRUE(after == "old\r\nfirst\r\nsecond\r\n" ||
              after == "old\r\nsecond\r\nfirst\r\n")
      << after;
}

TEST_F(FileSystemTest, TheLockHasOneHolderAtATime) {
  using std::chrono::milliseconds;
  auto one = files_.OpenForWriting("VEXO.LOG", WriteMode::Append);
  auto other = files_.OpenForWriting("vexo.log", WriteMode::Append);
  ASSERT_TRUE(one && other);
  EXPECT_TRUE((*one)->Lock(milliseconds(0)));
  EXPECT_FALSE((*other)->Lock(milliseconds(0)));
  EXPECT_FALSE((*other)->Lock(milliseconds(30)));  // waits, then gives up
  (*one)->Unlock();
  EXPECT_TRUE((*other)->Lock(milliseconds(0)));
  ASSERT_TRUE((*other)->Close());  // lets it go too
  EXPECT_TRUE((*one)->Lock(milliseconds(0)));
}

TEST_F(FileSystemTest, ALockNeverLetGoOfDelaysTheWriterOnceAndNoMore) {
  dir_.Write("VEXO.LOG", "old\r\n\x1a");
  auto holder = files_.OpenForWriting("VEXO.LOG", WriteMode::Append);
  ASSERT_TRUE(holder);
  ASSERT_TRUE((*holder)->Lock(std::chrono::milliseconds(0)));
  FaultyFileSystem counted(files_);
  int locks_tried = 0;
  counted.Before(FileOp::Lock, "VEXO.LOG", [&] { ++locks_tried; });

  auto log = counted.OpenAppend("VEXO.LOG", std::chrono::milliseconds(20));
  ASSERT_TRUE(log);
  ASSERT_TRUE(log->WriteLine("one"));
  ASSERT_TRUE(log->WriteLine("two"));
  ASSERT_TRUE(log->Close());
  EXPECT_EQ(dir_.Read("VEXO.LOG"), "old\r\none\r\ntwo\r\n");
  EXPECT_EQ(locks_tried, 1);
}

}  // namespace
}  // namespace vexo
