#include "platform/file_win32.h"

#include <algorithm>
#include <thread>
#include <utility>

#include "platform/ascii.h"

namespace vexo {
namespace {

// The lock's byte: far past any end a board's file will have, and below
// the offsets some file systems refuse.
constexpr DWORD kLockOffsetHigh = 0x7fffffff;
constexpr DWORD kLockOffsetLow = 0xfffffffe;

// Paths of this length and more take the "\\?\" form: the plain one stops
// at MAX_PATH, less room for a name of 8.3 in a directory made.
constexpr std::size_t kLongestPlainPath = MAX_PATH - 12;

std::wstring Wide(std::string_view text, UINT code_page) {
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  const int n =
      ::MultiByteToWideChar(code_page, 0, text.data(), size, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(std::max(n, 0)), L'\0');
  if (n > 0)
    ::MultiByteToWideChar(code_page, 0, text.data(), size, wide.data(), n);
  return wide;
}

OVERLAPPED At(std::uint64_t offset) {
  OVERLAPPED at{};
  at.Offset = static_cast<DWORD>(offset & 0xffffffffu);
  at.OffsetHigh = static_cast<DWORD>(offset >> 32);
  return at;
}

// Whether `error`, met moving a replacement into the place of `to`, says
// that another process holds the old file open: Windows refuses the move
// until it lets go (a sharing violation, or an access error). An old file
// that another node's run has just removed while a third still held it is
// "delete pending" until let go of, and cannot even be looked at: that is
// waited for too. A file made read-only refuses the move for good.
bool HeldByAnother(DWORD error, const std::wstring& to) {
  if (error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION)
    return true;
  if (error != ERROR_ACCESS_DENIED) return false;
  const DWORD attributes = ::GetFileAttributesW(to.c_str());
  return attributes == INVALID_FILE_ATTRIBUTES ||
         (attributes & FILE_ATTRIBUTE_READONLY) == 0;
}

}  // namespace

const LookupCalls& HostLookupCalls() {
  static const LookupCalls calls;
  return calls;
}

std::wstring Utf8ToWide(std::string_view utf8) { return Wide(utf8, CP_UTF8); }

std::string WideToUtf8(std::wstring_view wide) {
  if (wide.empty()) return {};
  const int size = static_cast<int>(wide.size());
  const int n = ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0,
                                      nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(std::max(n, 0)), '\0');
  if (n > 0) {
    ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, utf8.data(), n,
                          nullptr, nullptr);
  }
  return utf8;
}

std::string DosNameToUtf8(std::string_view bytes) {
  const bool ascii = std::all_of(bytes.begin(), bytes.end(), [](char c) {
    return static_cast<unsigned char>(c) < 128;
  });
  if (ascii) return std::string(bytes);
  return WideToUtf8(Wide(bytes, 437));
}

bool IsDevicePath(std::string_view path) { return path.starts_with("\\\\.\\"); }

std::string DevicePath(std::string_view name) {
  return "\\\\.\\" + AsciiUpper(name);
}

std::wstring WidePath(std::string_view path) {
  std::wstring wide = Utf8ToWide(path);
  std::replace(wide.begin(), wide.end(), L'/', L'\\');
  if (wide.starts_with(L"\\\\?\\") || wide.starts_with(L"\\\\.\\")) return wide;
  if (wide.empty()) wide = L".";
  const DWORD n = ::GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  if (n == 0) return wide;
  std::wstring full(n, L'\0');
  const DWORD got = ::GetFullPathNameW(wide.c_str(), n, full.data(), nullptr);
  if (got == 0 || got >= n) return wide;
  full.resize(got);
  if (full.size() < kLongestPlainPath) return full;
  if (full.starts_with(L"\\\\")) return L"\\\\?\\UNC\\" + full.substr(2);
  return L"\\\\?\\" + full;
}

std::string ShownPath(const std::string& path) {
  if (IsDevicePath(path)) return path;
  std::wstring wide = WidePath(path);
  if (wide.starts_with(L"\\\\?\\UNC\\"))
    wide = L"\\\\" + wide.substr(8);
  else if (wide.starts_with(L"\\\\?\\"))
    wide = wide.substr(4);
  return WideToUtf8(wide);
}

bool NoSuchEntry(DWORD error) {
  return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ||
         error == ERROR_DIRECTORY;
}

Result<HANDLE> OpenHandle(const std::string& path, DWORD access,
                          DWORD disposition, DWORD flags,
                          SECURITY_ATTRIBUTES* security) {
  const HANDLE handle = ::CreateFileW(WidePath(path).c_str(), access, kShareAll,
                                      security, disposition, flags, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return LastFailure();
  return handle;
}

namespace {

Failure NotAFile(std::string what) {
  return {.kind = FailureKind::NotAFile, .reason = what + ", not a file"};
}

}  // namespace

Result<HANDLE> OpenPlainFileToRead(const std::string& path) {
  if (IsDevicePath(path)) return NotAFile("a device");
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (::GetFileAttributesExW(WidePath(path).c_str(), GetFileExInfoStandard,
                             &data) &&
      (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    return NotAFile("a directory");
  }
  Result<HANDLE> handle =
      OpenHandle(path, GENERIC_READ, OPEN_EXISTING,
                 FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OVERLAPPED);
  if (!handle) return handle;
  const DWORD type = ::GetFileType(*handle);
  if (type == FILE_TYPE_DISK) return handle;
  ::CloseHandle(*handle);
  return NotAFile(type == FILE_TYPE_PIPE ? "a pipe" : "a device");
}

Status MoveIntoPlace(const LookupCalls& looks, const std::string& from,
                     const std::string& to) {
  using Clock = std::chrono::steady_clock;
  constexpr std::chrono::milliseconds kLongestPause{100};
  const std::wstring wide_from = WidePath(from), wide_to = WidePath(to);
  const auto deadline = Clock::now() + looks.replace_wait;
  std::chrono::milliseconds pause{5};
  for (;;) {
    if (looks.move_file(wide_from.c_str(), wide_to.c_str(),
                        MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
      return {};
    }
    const DWORD error = ::GetLastError();
    const auto now = Clock::now();
    if (now >= deadline || !HeldByAnother(error, wide_to))
      return FailureFromWin32(error);
    std::this_thread::sleep_for(
        std::min<Clock::duration>(pause, deadline - now));
    pause = std::min(pause * 2, kLongestPause);
  }
}

WinFile::~WinFile() {
  if (handle_ != INVALID_HANDLE_VALUE) ::CloseHandle(handle_);
  if (!temp_path_.empty()) ::DeleteFileW(WidePath(temp_path_).c_str());
}

bool WinFile::IsDisk() const {
  return ::GetFileType(handle_) == FILE_TYPE_DISK;
}

Result<std::size_t> WinFile::Read(char* buffer, std::size_t size) {
  Result<std::size_t> got = ReadAt(position_, buffer, size);
  if (got) position_ += *got;
  return got;
}

namespace {

// An event of the calling thread's own, for the reads it waits for.
HANDLE ThreadEvent() {
  struct Event {
    HANDLE handle = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    ~Event() {
      if (handle != nullptr) ::CloseHandle(handle);
    }
  };
  thread_local Event event;
  return event.handle;
}

}  // namespace

Result<std::size_t> WinFile::ReadAt(std::uint64_t offset, char* buffer,
                                    std::size_t size) {
  constexpr std::size_t kLargestRead = 1u << 30;
  std::size_t got = 0;
  while (got < size) {
    OVERLAPPED at = At(offset + got);
    if (overlapped_) at.hEvent = ThreadEvent();
    DWORD n = 0;
    const DWORD ask = static_cast<DWORD>(std::min(size - got, kLargestRead));
    BOOL read = ::ReadFile(handle_, buffer + got, ask, &n, &at);
    if (!read && overlapped_ && ::GetLastError() == ERROR_IO_PENDING)
      read = ::GetOverlappedResult(handle_, &at, &n, TRUE);
    if (!read) {
      const DWORD error = ::GetLastError();
      if (error == ERROR_HANDLE_EOF || error == ERROR_BROKEN_PIPE) break;
      return Named(FailureFromWin32(error));
    }
    if (n == 0) break;
    got += n;
  }
  return got;
}

Status WinFile::WriteFrom(std::uint64_t offset, std::string_view bytes) {
  constexpr std::size_t kLargestWrite = 1u << 30;
  std::size_t done = 0;
  while (done < bytes.size()) {
    // All ones as the offset: at the file's end, as one step.
    OVERLAPPED at = append_ ? At(~std::uint64_t{0}) : At(offset + done);
    DWORD n = 0;
    const DWORD ask =
        static_cast<DWORD>(std::min(bytes.size() - done, kLargestWrite));
    if (!::WriteFile(handle_, bytes.data() + done, ask, &n, &at))
      return Named(LastFailure());
    if (n == 0) return Named(FailureFromWin32(ERROR_DISK_FULL));
    done += n;
  }
  return {};
}

Status WinFile::Write(std::string_view bytes) {
  Status written = WriteFrom(position_, bytes);
  if (written) position_ += bytes.size();
  return written;
}

Status WinFile::WriteAt(std::uint64_t offset, std::string_view bytes) {
  return WriteFrom(offset, bytes);
}

bool WinFile::Lock(std::chrono::milliseconds wait) {
  using Clock = std::chrono::steady_clock;
  constexpr std::chrono::milliseconds kLongestPause{50};
  const auto deadline = Clock::now() + wait;
  std::chrono::milliseconds pause{1};
  for (;;) {
    OVERLAPPED at{};
    at.Offset = kLockOffsetLow;
    at.OffsetHigh = kLockOffsetHigh;
    if (::LockFileEx(handle_,
                     LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1,
                     0, &at)) {
      return true;
    }
    // Any other error: a disk or host that keeps no such locks.
    if (::GetLastError() != ERROR_LOCK_VIOLATION) return false;
    const auto now = Clock::now();
    if (now >= deadline) return false;
    std::this_thread::sleep_for(
        std::min<Clock::duration>(pause, deadline - now));
    pause = std::min(pause * 2, kLongestPause);
  }
}

void WinFile::Unlock() {
  OVERLAPPED at{};
  at.Offset = kLockOffsetLow;
  at.OffsetHigh = kLockOffsetHigh;
  ::UnlockFileEx(handle_, 0, 1, 0, &at);
}

Status WinFile::Truncate(std::uint64_t size) {
  FILE_END_OF_FILE_INFO end{};
  end.EndOfFile.QuadPart = static_cast<LONGLONG>(size);
  if (!::SetFileInformationByHandle(handle_, FileEndOfFileInfo, &end,
                                    sizeof end)) {
    return Named(LastFailure());
  }
  return {};
}

Result<std::uint64_t> WinFile::Size() {
  // A pipe or a device has no end to read from.
  if (!IsDisk()) {
    return Named(Failure{.kind = FailureKind::IllegalFunctionCall,
                         .reason = "not a plain file: it has no length"});
  }
  LARGE_INTEGER size{};
  if (!::GetFileSizeEx(handle_, &size)) return Named(LastFailure());
  return static_cast<std::uint64_t>(size.QuadPart);
}

Status WinFile::Sync() {
  // A pipe or a device has no disk to be put on: nothing to wait for.
  if (IsDisk() && !::FlushFileBuffers(handle_)) return Named(LastFailure());
  return {};
}

Status WinFile::Close() {
  if (handle_ == INVALID_HANDLE_VALUE) return {};
  Status closed;
  if (!::CloseHandle(std::exchange(handle_, INVALID_HANDLE_VALUE)))
    closed = LastFailure();
  if (temp_path_.empty()) return Named(closed);
  if (closed) closed = MoveIntoPlace(*looks_, temp_path_, final_path_);
  ::DeleteFileW(WidePath(temp_path_).c_str());
  temp_path_.clear();
  return Named(closed);
}

}  // namespace vexo
