// src/platform/file_posix.h: the POSIX side of the host's files, shared by
// the *_posix.cc bodies of this layer. Private to them: nothing outside
// src/platform/ includes it, and no public header does.
#pragma once
#include <dirent.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/file.h"
#include "platform/host_files.h"
#include "platform/result.h"

namespace vexo {

// The failure for a POSIX errno value of a file operation.
Failure FailureFromErrno(int error);
// The failure for the errno value of the call that just failed.
Failure LastFailure();

// Writes all of `bytes` to `fd`, going on after signals and partial writes.
// A descriptor that takes nothing: "Disk full".
Status WriteAll(int fd, std::string_view bytes);

// The host's looks at names and directories (dos_names.h): the program's
// own are the host's calls.
struct LookupCalls {
  int (*stat_path)(const char* path, struct stat* st) = ::stat;
  int (*lstat_path)(const char* path, struct stat* st) = ::lstat;
  DIR* (*open_dir)(const char* path) = ::opendir;
  dirent* (*read_dir)(DIR* dir) = ::readdir;
};

// Whether a failed look at a name's entry (`error`, its errno) says only
// that there is no such entry: none of that name (ENOENT), or a file where
// a directory of the path should be (ENOTDIR). Any other errno is a
// failure of the look itself, never an absent entry.
bool NoSuchEntry(int error);

// A file descriptor of open(2), opened close-on-exec.
Result<int> OpenFd(const std::string& path, int flags, mode_t mode = 0666);

// A file descriptor for reading `path`, which must be a plain file: a FIFO
// is opened without waiting for a writer and anything but a plain file (a
// FIFO, a device, a directory, a socket) is FailureKind::NotAFile, found
// before a byte is read, so that no such file can hold the program.
Result<int> OpenPlainFileToRead(const std::string& path);

// An open file descriptor behind File; closed on destruction. Every failure
// it reports carries its names.
class PosixFile final : public File {
 public:
  explicit PosixFile(int fd, FileNames names = {})
      : fd_(fd), names_(std::move(names)) {}
  // A replacement, written at `temp_path`: Close renames it to
  // `final_path`; destruction without Close removes it.
  PosixFile(int fd, FileNames names, std::string temp_path,
            std::string final_path)
      : fd_(fd),
        names_(std::move(names)),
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
  Failure Named(Failure failure) const override {
    return OnFile(std::move(failure), names_.dos_name, names_.host_path);
  }

 private:
  // `result`, its failure named.
  template <typename R>
  R Named(R result) const {
    if (!result) return Named(result.failure());
    return result;
  }

  int fd_;
  FileNames names_;
  std::string temp_path_, final_path_;
};

}  // namespace vexo
