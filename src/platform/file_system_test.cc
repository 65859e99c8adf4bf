#include "platform/file_system.h"

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>
#include <thread>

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
  dir_.Write("VEXO.SET", "x");
  ASSERT_TRUE(files_.Delete("vexo.set"));
  EXPECT_FALSE(dir_.Exists("VEXO.SET"));
  Status again = files_.Delete("VEXO.SET");
  ASSERT_FALSE(again);
  EXPECT_EQ(again.failure().Description(), "File not found");
}

// The files of a real file system, with a test's hooks called before each
// File::Lock and each File::Truncate, so that a test can hold one writer at
// a chosen step while another starts.
class SteppedFiles final : public FileSystem {
 public:
  explicit SteppedFiles(const FileSystem& real) : real_(real) {}

  std::function<void()> before_lock, before_truncate;

  Result<std::string> HostPath(std::string_view dos_name) const override {
    return real_.HostPath(dos_name);
  }
  Result<std::unique_ptr<File>> OpenForReading(
      std::string_view dos_name) const override {
    return real_.OpenForReading(dos_name);
  }
  Result<std::unique_ptr<File>> OpenForWriting(std::string_view dos_name,
                                               WriteMode mode) const override {
    auto file = real_.OpenForWriting(dos_name, mode);
    if (!file) return file.failure();
    return std::unique_ptr<File>(
        std::make_unique<SteppedFile>(*this, std::move(*file)));
  }
  Status Delete(std::string_view dos_name) const override {
    return real_.Delete(dos_name);
  }

 private:
  class SteppedFile final : public File {
   public:
    SteppedFile(const SteppedFiles& files, std::unique_ptr<File> real)
        : files_(files), real_(std::move(real)) {}
    Result<std::size_t> Read(char* buffer, std::size_t size) override {
      return real_->Read(buffer, size);
    }
    Result<std::size_t> ReadAt(std::uint64_t offset, char* buffer,
                               std::size_t size) override {
      return real_->ReadAt(offset, buffer, size);
    }
    Status Write(std::string_view bytes) override {
      return real_->Write(bytes);
    }
    Status WriteAt(std::uint64_t offset, std::string_view bytes) override {
      return real_->WriteAt(offset, bytes);
    }
    bool Lock(std::chrono::milliseconds wait) override {
      if (files_.before_lock) files_.before_lock();
      return real_->Lock(wait);
    }
    void Unlock() override { real_->Unlock(); }
    Status Truncate(std::uint64_t size) override {
      if (files_.before_truncate) files_.before_truncate();
      return real_->Truncate(size);
    }
    Result<std::uint64_t> Size() override { return real_->Size(); }
    Status Sync() override { return real_->Sync(); }
    Status Close() override { return real_->Close(); }
    std::unique_ptr<FileMapping> Map(std::uint64_t offset,
                                     std::size_t length) override {
      return real_->Map(offset, length);
    }

   private:
    const SteppedFiles& files_;
    std::unique_ptr<File> real_;
  };

  const FileSystem& real_;
};

TEST_F(FileSystemTest, TwoRunsStartingOnAnEndOfFileMarkBothKeepTheirLines) {
  dir_.Write("VEXO.LOG", "old\r\n\x1a");
  SteppedFiles first(files_), second(files_);
  std::mutex mutex;
  std::condition_variable changed;
  bool second_at_lock = false, second_done = false;
  second.before_lock = [&] {
    std::lock_guard<std::mutex> hold(mutex);
    second_at_lock = true;
    changed.notify_all();
  };
  std::thread second_run;
  // The first run has found the mark and is about to cut the file there.
  // The second starts now; the first goes on once the second has come to
  // the lock, or (finding none) has written all its lines.
  first.before_truncate = [&] {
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
  };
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
  SteppedFiles counted(files_);
  int locks_tried = 0;
  counted.before_lock = [&] { ++locks_tried; };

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
