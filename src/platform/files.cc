#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <vector>

#include "platform/ascii.h"

namespace vexo {
namespace {

constexpr std::size_t kReadChunk = 64 * 1024;
constexpr std::size_t kWriteChunk = 64 * 1024;

Failure Errno() { return FailureFromErrno(errno); }

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return AsciiUpper(x) == AsciiUpper(y);
         });
}

// Bytes that DOS refuses in a file name.
bool IsBadNameByte(unsigned char c) {
  return c < 32 || std::strchr("\"*?<>|:", c) != nullptr;
}

bool Exists(const std::string& path) {
  struct stat st {};
  return lstat(path.c_str(), &st) == 0;
}

bool IsDirectory(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string Join(const std::string& dir, std::string_view name) {
  if (dir.empty()) return std::string(name);
  if (dir.back() == '/') return dir + std::string(name);
  return dir + "/" + std::string(name);
}

// The entry of `dir` spelled as `name` but for the case of ASCII letters;
// empty when there is none. Several such entries: the first in byte order,
// so that the choice does not depend on the directory's order.
std::string MatchIgnoringCase(const std::string& dir, std::string_view name) {
  DIR* d = opendir(dir.empty() ? "." : dir.c_str());
  if (d == nullptr) return {};
  std::vector<std::string> found;
  while (dirent* e = readdir(d)) {
    if (EqualsIgnoringCase(e->d_name, name)) found.emplace_back(e->d_name);
  }
  closedir(d);
  if (found.empty()) return {};
  return *std::min_element(found.begin(), found.end());
}

Result<FileHandle> OpenFd(const std::string& path, int flags,
                          mode_t mode = 0666) {
  int fd = ::open(path.c_str(), flags | O_CLOEXEC, mode);
  if (fd < 0) return Errno();
  return FileHandle(fd);
}

Status WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return Errno();
    }
    if (n == 0) return Failure{FailureKind::DiskFull};
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return {};
}

}  // namespace

FileHandle& FileHandle::operator=(FileHandle&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

FileHandle::~FileHandle() {
  if (fd_ >= 0) ::close(fd_);
}

Status FileHandle::Close() {
  if (fd_ < 0) return {};
  int fd = std::exchange(fd_, -1);
  if (::close(fd) != 0 && errno != EINTR) return Errno();
  return {};
}

bool TextReader::Fill() {
  if (pos_ < buffer_.size()) return true;
  if (eof_ || error_ != 0) return false;
  buffer_.resize(kReadChunk);
  pos_ = 0;
  for (;;) {
    ssize_t n = ::read(file_.fd(), buffer_.data(), buffer_.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error_ = errno;
      buffer_.clear();
      return false;
    }
    buffer_.resize(static_cast<std::size_t>(n));
    if (n == 0) eof_ = true;
    return n > 0;
  }
}

bool TextReader::AtEnd() { return !Fill() && error_ == 0; }

Result<std::string> TextReader::ReadLine() {
  if (!Fill()) {
    if (error_ != 0) return FailureFromErrno(error_);
    return Failure{FailureKind::InputPastEnd};
  }
  std::string line;
  for (;;) {
    const char* start = buffer_.data() + pos_;
    const char* end = buffer_.data() + buffer_.size();
    const char* stop =
        std::find_if(start, end, [](char c) { return c == '\r' || c == '\n'; });
    if (line.size() < kMaxLineBytes) {
      std::size_t take =
          std::min<std::size_t>(stop - start, kMaxLineBytes - line.size());
      line.append(start, take);
    }
    pos_ += static_cast<std::size_t>(stop - start);
    if (stop != end) {
      char ended_by = *stop;
      ++pos_;
      if (ended_by == '\r' && Fill() && buffer_[pos_] == '\n') ++pos_;
      return line;
    }
    if (!Fill()) {
      if (error_ != 0) return FailureFromErrno(error_);
      return line;  // the last line has no line end
    }
  }
}

TextWriter::TextWriter(FileHandle file, std::string temp_path,
                       std::string final_path)
    : file_(std::move(file)),
      temp_path_(std::move(temp_path)),
      final_path_(std::move(final_path)) {}

TextWriter::~TextWriter() {
  if (!file_) return;
  // Not closed by its owner: a fatal stop is on its way. What was written
  // stays, as on DOS; a replacement that was never finished is dropped.
  if (temp_path_.empty()) {
    (void)Flush();
  } else {
    ::unlink(temp_path_.c_str());
  }
}

Status TextWriter::Flush() {
  Status s = WriteAll(file_.fd(), buffer_);
  buffer_.clear();
  return s;
}

Status TextWriter::WriteLine(std::string_view line) {
  buffer_.append(line);
  buffer_.append("\r\n");
  if (buffer_.size() >= kWriteChunk) return Flush();
  return {};
}

Status TextWriter::Close() {
  if (!file_) return {};
  Status flushed = Flush();
  if (flushed && !temp_path_.empty() && ::fsync(file_.fd()) != 0)
    flushed = Errno();
  Status closed = file_.Close();
  if (!temp_path_.empty()) {
    if (flushed && closed &&
        ::rename(temp_path_.c_str(), final_path_.c_str()) != 0) {
      flushed = Errno();
    }
    ::unlink(temp_path_.c_str());
  }
  if (!flushed) return flushed;
  return closed;
}

Status AppendWriter::WriteLine(std::string_view line) {
  std::string whole;
  whole.reserve(line.size() + 2);
  whole.append(line);
  whole.append("\r\n");
  return WriteAll(file_.fd(), whole);
}

Status RandomReader::ReadAt(std::uint64_t offset, std::size_t length,
                            std::string& out) {
  out.resize(length);
  std::size_t got = 0;
  while (got < length) {
    ssize_t n = ::pread(file_.fd(), out.data() + got, length - got,
                        static_cast<off_t>(offset + got));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      out.clear();
      return Errno();
    }
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  out.resize(got);
  return {};
}

namespace {

// Kept where the fault handler can reach it without allocating.
char fault_report[200];
std::size_t fault_report_length = 0;

void OnMappedFileFault(int) {
  if (fault_report_length > 0) {
    ssize_t ignored = ::write(1, fault_report, fault_report_length);
    (void)ignored;
  }
  _exit(1);
}

void CatchMappedFileFaults() {
  static const bool installed = [] {
    struct sigaction action {};
    action.sa_handler = OnMappedFileFault;
    sigemptyset(&action.sa_mask);
    return sigaction(SIGBUS, &action, nullptr) == 0;
  }();
  (void)installed;
}

}  // namespace

void RandomReader::SetFaultReport(std::string_view report) {
  fault_report_length = std::min(report.size(), sizeof fault_report);
  std::memcpy(fault_report, report.data(), fault_report_length);
}

RandomReader::RandomReader(RandomReader&& other) noexcept
    : file_(std::move(other.file_)),
      size_(other.size_),
      map_(std::exchange(other.map_, nullptr)),
      map_length_(std::exchange(other.map_length_, 0)),
      copy_(std::move(other.copy_)) {}

RandomReader& RandomReader::operator=(RandomReader&& other) noexcept {
  if (this != &other) {
    Unmap();
    file_ = std::move(other.file_);
    size_ = other.size_;
    map_ = std::exchange(other.map_, nullptr);
    map_length_ = std::exchange(other.map_length_, 0);
    copy_ = std::move(other.copy_);
  }
  return *this;
}

RandomReader::~RandomReader() { Unmap(); }

void RandomReader::Unmap() {
  if (map_ != nullptr) ::munmap(map_, map_length_);
  map_ = nullptr;
  map_length_ = 0;
}

Result<std::string_view> RandomReader::View(std::uint64_t offset,
                                            std::size_t length) {
  Unmap();
  if (offset >= size_) return std::string_view();
  length =
      static_cast<std::size_t>(std::min<std::uint64_t>(length, size_ - offset));
  if (length == 0) return std::string_view();
  static const std::uint64_t page =
      static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
  const std::uint64_t start = offset - offset % page;
  const std::size_t span = static_cast<std::size_t>(offset - start) + length;
  CatchMappedFileFaults();
  void* map = ::mmap(nullptr, span, PROT_READ, MAP_PRIVATE | MAP_POPULATE,
                     file_.fd(), static_cast<off_t>(start));
  if (map == MAP_FAILED) {
    // Not every file can be mapped; reading it costs a copy, nothing more.
    if (Status read = ReadAt(offset, length, copy_); !read)
      return read.failure();
    return std::string_view(copy_);
  }
  map_ = map;
  map_length_ = span;
  return std::string_view(static_cast<const char*>(map) + (offset - start),
                          length);
}

Result<std::string> FileSystem::HostPath(std::string_view dos_name) const {
  if (dos_name.empty()) return Failure{FailureKind::BadFileName};
  std::string path;
  std::string_view rest = dos_name;
  if (rest.size() >= 2 && rest[1] == ':') {
    char letter = AsciiUpper(rest[0]);
    if (letter < 'A' || letter > 'Z') return Failure{FailureKind::BadFileName};
    auto drive = env_.Get(std::string("VEXO_DRIVE_") + letter);
    if (!drive || drive->empty()) return Failure{FailureKind::PathNotFound};
    path = *drive;
    rest.remove_prefix(2);
    // The drive's directory is the first directory of the name: when it is
    // gone, the path is missing, not just the file.
    if (!IsDirectory(path)) return Failure{FailureKind::PathNotFound};
  } else if (IsSeparator(rest.front())) {
    path = "/";
  } else {
    path = current_dir_;
  }

  std::vector<std::string_view> parts;
  while (!rest.empty()) {
    while (!rest.empty() && IsSeparator(rest.front())) rest.remove_prefix(1);
    std::size_t n = 0;
    while (n < rest.size() && !IsSeparator(rest[n])) ++n;
    if (n > 0) parts.push_back(rest.substr(0, n));
    rest.remove_prefix(n);
  }
  for (std::string_view part : parts) {
    if (std::any_of(part.begin(), part.end(), [](char c) {
          return IsBadNameByte(static_cast<unsigned char>(c));
        })) {
      return Failure{FailureKind::BadFileName};
    }
  }

  for (std::size_t i = 0; i < parts.size(); ++i) {
    const bool last = i + 1 == parts.size();
    std::string spelled = Join(path, parts[i]);
    if (parts[i] == "." || parts[i] == ".." || Exists(spelled)) {
      path = std::move(spelled);
    } else if (std::string match = MatchIgnoringCase(path, parts[i]);
               !match.empty()) {
      path = Join(path, match);
    } else if (last) {
      path = std::move(spelled);  // a file yet to be created keeps its spelling
    } else {
      return Failure{FailureKind::PathNotFound};
    }
    if (!last && !IsDirectory(path)) return Failure{FailureKind::PathNotFound};
  }
  return path;
}

Result<TextReader> FileSystem::OpenText(std::string_view dos_name) const {
  auto path = HostPath(dos_name);
  if (!path) return path.failure();
  auto file = OpenFd(*path, O_RDONLY);
  if (!file) return file.failure();
  struct stat st {};
  if (fstat(file->fd(), &st) == 0 && S_ISDIR(st.st_mode))
    return Failure{FailureKind::AccessError};
  return TextReader(std::move(*file));
}

Result<TextWriter> FileSystem::CreateText(std::string_view dos_name) const {
  auto path = HostPath(dos_name);
  if (!path) return path.failure();
  if (IsDirectory(*path)) return Failure{FailureKind::AccessError};
  auto file = OpenFd(*path, O_WRONLY | O_CREAT | O_TRUNC);
  if (!file) return file.failure();
  return TextWriter(std::move(*file));
}

Result<TextWriter> FileSystem::ReplaceText(std::string_view dos_name) const {
  auto path = HostPath(dos_name);
  if (!path) return path.failure();
  if (IsDirectory(*path)) return Failure{FailureKind::AccessError};
  std::string temp = *path + ".tmp" + std::to_string(::getpid());
  auto file = OpenFd(temp, O_WRONLY | O_CREAT | O_TRUNC | O_EXCL);
  if (!file && file.failure().kind == FailureKind::FileNotFound) {
    return Failure{FailureKind::PathNotFound};
  }
  if (!file) {
    ::unlink(temp.c_str());  // left by a process of the same id that died
    file = OpenFd(temp, O_WRONLY | O_CREAT | O_TRUNC | O_EXCL);
    if (!file) return file.failure();
  }
  return TextWriter(std::move(*file), temp, *path);
}

Result<AppendWriter> FileSystem::OpenAppend(std::string_view dos_name) const {
  auto path = HostPath(dos_name);
  if (!path) return path.failure();
  if (IsDirectory(*path)) return Failure{FailureKind::AccessError};
  auto file = OpenFd(*path, O_RDWR | O_CREAT | O_APPEND);
  if (!file && file.failure().kind == FailureKind::FileNotFound) {
    return Failure{
        FailureKind::PathNotFound};  // a directory of the name is missing
  }
  if (!file) return file.failure();
  struct stat st {};
  if (fstat(file->fd(), &st) != 0) return Errno();
  if (S_ISREG(st.st_mode) && st.st_size > 0) {
    off_t tail = std::min<off_t>(st.st_size, 128);
    std::string last(static_cast<std::size_t>(tail), '\0');
    ssize_t n =
        ::pread(file->fd(), last.data(), last.size(), st.st_size - tail);
    if (n < 0) return Errno();
    last.resize(static_cast<std::size_t>(n));
    if (auto mark = last.find('\x1a'); mark != std::string::npos) {
      if (::ftruncate(file->fd(),
                      st.st_size - tail + static_cast<off_t>(mark)) != 0)
        return Errno();
    }
  }
  return AppendWriter(std::move(*file));
}

Result<RandomReader> FileSystem::OpenRandom(std::string_view dos_name) const {
  auto path = HostPath(dos_name);
  if (!path) return path.failure();
  auto file = OpenFd(*path, O_RDONLY);
  if (!file) return file.failure();
  struct stat st {};
  if (fstat(file->fd(), &st) != 0) return Errno();
  if (S_ISDIR(st.st_mode)) return Failure{FailureKind::AccessError};
  if (!S_ISREG(st.st_mode))
    return Failure{FailureKind::IllegalFunctionCall};  // a pipe or device has
                                                       // no end to read from
  return RandomReader(std::move(*file), static_cast<std::uint64_t>(st.st_size));
}

bool FileSystem::CanRead(std::string_view dos_name) const {
  auto reader = OpenText(dos_name);
  return static_cast<bool>(reader);
}

Result<std::string> FileSystem::ReadRecord(std::string_view dos_name,
                                           std::size_t size) const {
  auto path = HostPath(dos_name);
  if (!path) return path.failure();
  auto file = OpenFd(*path, O_RDONLY);
  if (!file) return file.failure();
  std::string bytes(size, '\0');
  std::size_t got = 0;
  while (got < size) {
    ssize_t n = ::read(file->fd(), bytes.data() + got, size - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return Errno();
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  bytes.resize(got);
  if (Status closed = file->Close(); !closed) return closed.failure();
  return bytes;
}

Status FileSystem::WriteRecord(std::string_view dos_name,
                               std::string_view bytes) const {
  auto path = HostPath(dos_name);
  if (!path) return path.failure();
  if (IsDirectory(*path)) return Failure{FailureKind::AccessError};
  auto file = OpenFd(*path, O_WRONLY | O_CREAT, 0600);
  if (!file && file.failure().kind == FailureKind::FileNotFound) {
    return Failure{FailureKind::PathNotFound};
  }
  if (!file) return file.failure();
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::pwrite(file->fd(), bytes.data() + done, bytes.size() - done,
                         static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return Errno();
    if (n == 0) return Failure{FailureKind::DiskFull};
    done += static_cast<std::size_t>(n);
  }
  return file->Close();
}

Status FileSystem::Delete(std::string_view dos_name) const {
  auto path = HostPath(dos_name);
  if (!path) return path.failure();
  if (IsDirectory(*path)) return Failure{FailureKind::AccessError};
  if (::unlink(path->c_str()) != 0) return Errno();
  return {};
}

}  // namespace vexo
