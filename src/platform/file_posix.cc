#include "platform/file_posix.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <thread>
#include <utility>

namespace vexo {

Failure LastFailure() { return FailureFromErrno(errno); }

Status WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return LastFailure();
    }
    if (n == 0) return FailureFromErrno(ENOSPC);
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return {};
}

bool IsDirectory(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

const LookupCalls& HostLookupCalls() {
  static const LookupCalls calls;
  return calls;
}

bool NoSuchEntry(int error) { return error == ENOENT || error == ENOTDIR; }

Result<int> OpenFd(const std::string& path, int flags, mode_t mode) {
  int fd = ::open(path.c_str(), flags | O_CLOEXEC, mode);
  if (fd < 0) return LastFailure();
  return fd;
}

namespace {

// What the sysop is told stands at a name that was to be a plain file.
Failure NotAFile(mode_t mode) {
  std::string what = S_ISFIFO(mode)                   ? "a FIFO"
                     : S_ISCHR(mode) || S_ISBLK(mode) ? "a device"
                     : S_ISDIR(mode)                  ? "a directory"
                     : S_ISSOCK(mode)                 ? "a socket"
                                                      : "no plain file";
  return {.kind = FailureKind::NotAFile, .reason = what + ", not a file"};
}

}  // namespace

Result<int> OpenPlainFileToRead(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  struct stat st {};
  if (fd < 0) {
    const int error = errno;
    // A socket cannot be opened at all (ENXIO): say what it is.
    if (error == ENXIO && ::stat(path.c_str(), &st) == 0 &&
        S_ISSOCK(st.st_mode)) {
      return NotAFile(st.st_mode);
    }
    return FailureFromErrno(error);
  }
  Status plain;
  if (::fstat(fd, &st) != 0) {
    plain = LastFailure();
  } else if (!S_ISREG(st.st_mode)) {
    plain = NotAFile(st.st_mode);
  } else if (const int flags = ::fcntl(fd, F_GETFL);
             // The reads of a plain file then wait as they always did.
             flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    plain = LastFailure();
  }
  if (!plain) {
    ::close(fd);
    return plain.failure();
  }
  return fd;
}

std::string ShownPath(const std::string& path) {
  std::error_code error;
  std::filesystem::path shown = std::filesystem::absolute(path, error);
  if (error) return path;
  return shown.lexically_normal().string();
}

PosixFile::~PosixFile() {
  if (fd_ >= 0) ::close(fd_);
  if (!temp_path_.empty()) ::unlink(temp_path_.c_str());
}

Result<std::size_t> PosixFile::Read(char* buffer, std::size_t size) {
  for (;;) {
    ssize_t n = ::read(fd_, buffer, size);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return Named(LastFailure());
    return static_cast<std::size_t>(n);
  }
}

Result<std::size_t> PosixFile::ReadAt(std::uint64_t offset, char* buffer,
                                      std::size_t size) {
  std::size_t got = 0;
  while (got < size) {
    ssize_t n = ::pread(fd_, buffer + got, size - got,
                        static_cast<off_t>(offset + got));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return Named(LastFailure());
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  return got;
}

Status PosixFile::Write(std::string_view bytes) {
  return Named(WriteAll(fd_, bytes));
}

Status PosixFile::WriteAt(std::uint64_t offset, std::string_view bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::pwrite(fd_, bytes.data() + done, bytes.size() - done,
                         static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return Named(LastFailure());
    if (n == 0) return Named(FailureFromErrno(ENOSPC));
    done += static_cast<std::size_t>(n);
  }
  return {};
}

bool PosixFile::Lock(std::chrono::milliseconds wait) {
  using Clock = std::chrono::steady_clock;
  // Tried without blocking, with pauses that grow: a blocking flock could
  // only be given up on through a signal.
  constexpr std::chrono::milliseconds kLongestPause{50};
  const auto deadline = Clock::now() + wait;
  std::chrono::milliseconds pause{1};
  for (;;) {
    if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) return true;
    if (errno == EINTR) continue;
    // Any other error: a disk or host that keeps no such locks.
    if (errno != EWOULDBLOCK) return false;
    const auto now = Clock::now();
    if (now >= deadline) return false;
    std::this_thread::sleep_for(
        std::min<Clock::duration>(pause, deadline - now));
    pause = std::min(pause * 2, kLongestPause);
  }
}

void PosixFile::Unlock() { ::flock(fd_, LOCK_UN); }

Status PosixFile::Truncate(std::uint64_t size) {
  if (::ftruncate(fd_, static_cast<off_t>(size)) != 0)
    return Named(LastFailure());
  return {};
}

Result<std::uint64_t> PosixFile::Size() {
  struct stat st {};
  if (fstat(fd_, &st) != 0) return Named(LastFailure());
  // A pipe or a device has no end to read from.
  if (!S_ISREG(st.st_mode)) {
    return Named(Failure{.kind = FailureKind::IllegalFunctionCall,
                         .reason = "not a plain file: it has no length"});
  }
  return static_cast<std::uint64_t>(st.st_size);
}

Status PosixFile::Sync() {
  // A pipe or a device has no disk to be put on (EINVAL): nothing to wait
  // for.
  if (::fsync(fd_) != 0 && errno != EINVAL) return Named(LastFailure());
  return {};
}

Status PosixFile::Close() {
  if (fd_ < 0) return {};
  Status closed;
  if (::close(std::exchange(fd_, -1)) != 0 && errno != EINTR)
    closed = LastFailure();
  if (temp_path_.empty()) return Named(closed);
  if (closed && ::rename(temp_path_.c_str(), final_path_.c_str()) != 0)
    closed = LastFailure();
  ::unlink(temp_path_.c_str());
  temp_path_.clear();
  return Named(closed);
}

}  // namespace vexo
