// tests/doubles/faulty_file_system.h: a file system that fails chosen
// operations on chosen files and hands everything else to a real one, so
// that a test can show what the program does when the host fails it, on any
// host and as any user.
#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_system.h"

namespace vexo {

// The operations a test can make fail, or look in before.
enum class FileOp {
  // OpenForReading (OpenText, OpenRandom, CanRead, ReadRecord); Entry
  // then says the file cannot be read
  Open,
  // OpenForWriting in any mode (CreateText, OpenAppend, ...); Entry then
  // says the file, or the directory, cannot be written
  Create,
  Read,    // File::Read and ReadAt
  Write,   // File::Write and WriteAt
  Sync,    // File::Sync (a replacement's Close)
  Close,   // File::Close
  Rename,  // the Close of a replacement (a WriteMode that Replaces), where
           // it takes the old file's place
  Delete,  // FileSystem::Delete
  // File::Lock; a fault makes it answer false, as on a disk that keeps no
  // locks, and the file is still written, unguarded
  Lock,
  // File::Truncate (OpenAppend cutting the end-of-file mark)
  Truncate,
};

class FaultyFileSystem final : public ForwardingFileSystem {
 public:
  // `real` must outlive this, and this every file opened through it.
  explicit FaultyFileSystem(const FileSystem& real)
      : ForwardingFileSystem(real) {}

  // From now on `op` on the file `dos_name` fails with `failure`, on files
  // already open too, and the real file system is not asked: an open, a
  // create or a delete that fails leaves the file as it was, a read or a
  // write moves no byte, a Truncate cuts nothing, a Sync puts nothing on
  // the disk, a Lock is not taken, and a Close or
  // Rename that fails closes the file quietly, dropping a replacement and
  // leaving the old file. The failure met carries the file's names, as a
  // real one would (Failure). The latest fault armed for an operation on a
  // file is the one met. Two names are one file when they name one host path,
  // letter case aside (as DOS has it): "C:\RG\VEXO.LOG" and "vexo.log" in
  // C:\RG are one file.
  void Fail(FileOp op, std::string_view dos_name, Failure failure);
  // Writes to `dos_name` reach the file until it has taken `bytes` bytes
  // since it was opened; the write that would go past writes what still
  // fits and fails with `failure`, and so does every write after it.
  // Fail(FileOp::Write, ...) is this with `bytes` 0.
  void FailWriteAfter(std::string_view dos_name, std::uint64_t bytes,
                      Failure failure);
  // Calls `look` each time `op` on the file `dos_name` is about to reach
  // the file, before its fault if one is armed, so that a test can see
  // what the host holds at that step (a replacement's temporary file beside
  // the old one) or take a step of its own there (another run starting,
  // another program cutting the file short). A Rename's look runs after the
  // Close's; the looks of reads may run on several threads at once.
  void Before(FileOp op, std::string_view dos_name, std::function<void()> look);
  // How many operations these faults have failed so far: a test can tell
  // that its fault was met.
  int failures() const { return failures_; }

  Result<std::unique_ptr<File>> OpenForReading(
      std::string_view dos_name) const override;
  Result<std::unique_ptr<File>> OpenForWriting(std::string_view dos_name,
                                               WriteMode mode) const override;
  Status Delete(std::string_view dos_name) const override;
  Result<HostEntry> Entry(std::string_view dos_name) const override;

 private:
  friend class FaultyFile;
  struct Fault {
    FileOp op;
    std::string dos_name;
    Failure failure;
    std::uint64_t write_limit = 0;  // for FileOp::Write
  };

  // The host path of `dos_name` from the host's root; empty when it names
  // none.
  std::string ShownPath(std::string_view dos_name) const;
  // How the file of `dos_name` is compared: empty when it names none.
  std::string Key(std::string_view dos_name) const;
  // `failure` as met on `dos_name`, named as the real file system names its
  // own.
  Failure Named(Failure failure, std::string_view dos_name) const;
  // The fault armed for `op` on the file of `key`, or null.
  const Fault* Find(FileOp op, const std::string& key) const;
  // The fault's failure, counted.
  Failure Hit(const Fault& fault) const;
  // Calls the looks armed for `op` on the file of `key`.
  void LookBefore(FileOp op, const std::string& key) const;

  struct Watch {
    FileOp op;
    std::string dos_name;
    std::function<void()> look;
  };

  std::vector<Fault> faults_;
  std::vector<Watch> looks_;
  // Counted from every thread that reads a file through this.
  mutable std::atomic<int> failures_{0};
};

}  // namespace vexo
