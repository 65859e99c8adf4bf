// src/platform/file_win32.h: the Windows side of the host's files, shared
// by the *_win32.cc bodies of this layer. Private to them: nothing outside
// src/platform/ includes it, and no public header does.
//
// Host paths are UTF-8 strings in the program, with "\" as separator; the
// wide calls get them as UTF-16 (WidePath). A DOS name's bytes are code
// page 437 and become UTF-8 where the name is resolved.
#pragma once
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/file.h"
#include "platform/host_files.h"
#include "platform/result.h"

namespace vexo {

// The failure for a Win32 error code of a file operation: its DOS text and
// the host's own words (FormatMessageW, in English where the system has
// them).
Failure FailureFromWin32(DWORD error);
// The failure for GetLastError() of the call that just failed.
Failure LastFailure();
// The host's words for `error`, without the line end.
std::string HostWords(DWORD error);

// UTF-8 and UTF-16, both ways; bytes that are no UTF-8 become U+FFFD.
std::wstring Utf8ToWide(std::string_view utf8);
std::string WideToUtf8(std::wstring_view wide);
// A DOS name's bytes, code page 437, as UTF-8.
std::string DosNameToUtf8(std::string_view bytes);

// `path` as the wide calls take it: "/" made "\", made absolute, and in the
// "\\?\" form where it is too long for the plain one. A device path
// ("\\.\NUL") stays as it is.
std::wstring WidePath(std::string_view path);
// The host path of the device `name` ("NUL", "COM1").
std::string DevicePath(std::string_view name);
bool IsDevicePath(std::string_view path);

// Whether a failed look says only that there is no such entry: none of
// that name, or a file where a directory of the path should be.
bool NoSuchEntry(DWORD error);

// Every handle of the program lets others read, write, rename and remove
// the file: the board, a virus scanner and the indexer hold files for a
// moment, and one node must never keep another from its files.
inline constexpr DWORD kShareAll =
    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// The host's looks at names (dos_names.h) and the replacement's move, so
// that a test can fail one as a failing disk, or another process holding
// the file, would. The program's own are the host's calls.
struct LookupCalls {
  BOOL(WINAPI* get_attributes)
  (LPCWSTR path, GET_FILEEX_INFO_LEVELS level,
   LPVOID info) = ::GetFileAttributesExW;
  HANDLE(WINAPI* find_first)
  (LPCWSTR pattern, LPWIN32_FIND_DATAW found) = ::FindFirstFileW;
  BOOL(WINAPI* move_file)
  (LPCWSTR from, LPCWSTR to, DWORD flags) = ::MoveFileExW;
  // How long a replacement waits for another process to let go of the file
  // it takes the place of.
  std::chrono::milliseconds replace_wait{5000};
};

// A file opened so that every read and write names its offset: the
// handle's own position is never used, so that reads at an offset from
// several threads do not move the position of the file.
class WinFile final : public File {
 public:
  // `append`: every write goes to the file's end.
  WinFile(HANDLE handle, FileNames names, bool append = false)
      : handle_(handle), names_(std::move(names)), append_(append) {}
  // A file to be read only, opened FILE_FLAG_OVERLAPPED (OpenPlainFileToRead):
  // Windows then lets reads at offsets from several threads run at once,
  // where it takes those of a handle opened otherwise one at a time.
  struct Overlapped {};
  WinFile(HANDLE handle, FileNames names, Overlapped)
      : handle_(handle), names_(std::move(names)), overlapped_(true) {}
  // A replacement, written at `temp_path`: Close moves it to `final_path`
  // through `looks`; destruction without Close removes it.
  WinFile(HANDLE handle, FileNames names, std::string temp_path,
          std::string final_path, const LookupCalls& looks)
      : handle_(handle),
        names_(std::move(names)),
        temp_path_(std::move(temp_path)),
        final_path_(std::move(final_path)),
        looks_(&looks) {}
  ~WinFile() override;
  WinFile(const WinFile&) = delete;
  WinFile& operator=(const WinFile&) = delete;

  Result<std::size_t> Read(char* buffer, std::size_t size) override;
  Result<std::size_t> ReadAt(std::uint64_t offset, char* buffer,
                             std::size_t size) override;
  Status Write(std::string_view bytes) override;
  Status WriteAt(std::uint64_t offset, std::string_view bytes) override;
  // LockFileEx on one byte far past any end the file will have: Windows
  // locks keep every other handle from the bytes they cover, so the lock
  // covers none of the file's bytes.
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
  template <typename R>
  R Named(R result) const {
    if (!result) return Named(result.failure());
    return result;
  }
  bool IsDisk() const;
  Status WriteFrom(std::uint64_t offset, std::string_view bytes);

  HANDLE handle_;
  FileNames names_;
  bool append_ = false;
  bool overlapped_ = false;
  std::uint64_t position_ = 0;
  std::string temp_path_, final_path_;
  const LookupCalls* looks_ = nullptr;
};

// A handle of CreateFileW on `path` with every sharing, or the failure.
Result<HANDLE> OpenHandle(const std::string& path, DWORD access,
                          DWORD disposition,
                          DWORD flags = FILE_ATTRIBUTE_NORMAL,
                          SECURITY_ATTRIBUTES* security = nullptr);

// A handle for reading `path`, which must be a plain file on a disk:
// anything else (a directory, a device, a pipe) is FailureKind::NotAFile,
// found before a byte is read. Opened FILE_FLAG_OVERLAPPED, for a WinFile
// made so.
Result<HANDLE> OpenPlainFileToRead(const std::string& path);

// Moves the replacement `from` into the place of `to`, replacing it and
// through to the disk; while another process holds `to` open in a way that
// keeps it from being replaced, tried again for up to looks.replace_wait.
Status MoveIntoPlace(const LookupCalls& looks, const std::string& from,
                     const std::string& to);

}  // namespace vexo
