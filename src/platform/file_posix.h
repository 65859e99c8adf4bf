// src/platform/file_posix.h: the POSIX side of the host's files, shared by
// the *_posix.cc bodies of this layer. Private to them: nothing outside
// src/platform/ includes it, and no public header does.
#pragma once
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/file.h"
#include "platform/result.h"

namespace vexo {

// The failure for a POSIX errno value of a file operation.
Failure FailureFromErrno(int error);
// The failure for the errno value of the call that just failed.
Failure LastFailure();

// Writes all of `bytes` to `fd`, going on after signals and partial writes.
// A descriptor that takes nothing: "Disk full".
Status WriteAll(int fd, std::string_view bytes);

// True when `path` names a directory (following symbolic links).
bool IsDirectory(const std::string& path);

// A file descriptor of open(2), opened close-on-exec.
Result<int> OpenFd(const std::string& path, int flags, mode_t mode = 0666);

// An open file descriptor behind File; closed on destruction.
class PosixFile final : public File {
 public:
  explicit PosixFile(int fd) : fd_(fd) {}
  // A replacement, written at `temp_path`: Close renames it to
  // `final_path`; destruction without Close removes it.
  PosixFile(int fd, std::string temp_path, std::string final_path)
      : fd_(fd),
        temp_path_(std::move(temp_path)),
        final_path_(std::move(final_path)) {}
  ~PosixFile() override;
  PosixFile(const PosixFile&) = delete;
  PosixFile& operator=(const PosixFile&) = delete;

  Result<std::size_t> Read(char* buffer, std::size_t size) override;
  Result<std::size_t> ReadAt(std::uint64_t offset, char* buffer,
                             std::size_t size) override;
  Status Write(std::string_view bytes) override;
  Status WriteAt(std::uint64_t offset, std::string_view bytes) override;
  // flock(2): a lock of the open file, so that it guards one process's
  // use against another's on any host path of the file.
  bool Lock(std::chrono::milliseconds wait) override;
  void Unlock() override;
  Status Truncate(std::uint64_t size) override;
  Result<std::uint64_t> Size() override;
  Status Sync() override;
  Status Close() override;
  // In random_reader_posix.cc, beside the handling of a mapped file cut
  // short.
  std::unique_ptr<FileMapping> Map(std::uint64_t offset,
                                   std::size_t length) override;

 private:
  int fd_;
  std::string temp_path_, final_path_;
};

}  // namespace vexo
