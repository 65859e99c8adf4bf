#include <cstdio>

#include "platform/file_win32.h"

namespace vexo {
namespace {

FailureKind KindOfWin32(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
      return FailureKind::FileNotFound;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
    case ERROR_DIRECTORY:
      return FailureKind::PathNotFound;
    case ERROR_TOO_MANY_OPEN_FILES:
      return FailureKind::TooManyFiles;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_WRITE_PROTECT:
    case ERROR_CURRENT_DIRECTORY:
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
    case ERROR_CANNOT_MAKE:
    case ERROR_PRIVILEGE_NOT_HELD:
      return FailureKind::AccessError;
    case ERROR_BUSY:
    case ERROR_DRIVE_LOCKED:
      return FailureKind::PermissionDenied;
    case ERROR_HANDLE_DISK_FULL:
    case ERROR_DISK_FULL:
    case 1295:  // ERROR_DISK_QUOTA_EXCEEDED, which MinGW's headers lack
    case ERROR_FILE_TOO_LARGE:
      return FailureKind::DiskFull;
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_INVALID_PARAMETER:
    case ERROR_CANT_RESOLVE_FILENAME:
      return FailureKind::BadFileName;
    case ERROR_NOT_READY:
    case ERROR_BAD_UNIT:
    case ERROR_DEV_NOT_EXIST:
      return FailureKind::DiskNotReady;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
      return FailureKind::OutOfMemory;
    case ERROR_INVALID_FUNCTION:
    case ERROR_NOT_SUPPORTED:
      return FailureKind::IllegalFunctionCall;
    default:
      return FailureKind::DeviceIoError;
  }
}

// The system's message for `error` in `language`; empty where it has none.
std::wstring Message(DWORD error, DWORD language) {
  wchar_t* text = nullptr;
  const DWORD length = ::FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
          FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, language, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::wstring message;
  if (length > 0 && text != nullptr) message.assign(text, length);
  if (text != nullptr) ::LocalFree(text);
  while (!message.empty() &&
         (message.back() == L'\r' || message.back() == L'\n' ||
          message.back() == L' ')) {
    message.pop_back();
  }
  return message;
}

}  // namespace

std::string HostWords(DWORD error) {
  // English where the system has it, as the DOS texts beside it are; else
  // the system's own language.
  std::wstring words =
      Message(error, MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US));
  if (words.empty()) words = Message(error, 0);
  if (!words.empty()) return WideToUtf8(words);
  char number[48];
  std::snprintf(number, sizeof number, "Windows error %lu",
                static_cast<unsigned long>(error));
  return number;
}

Failure FailureFromWin32(DWORD error) {
  return {KindOfWin32(error), {}, {}, HostWords(error)};
}

Failure LastFailure() { return FailureFromWin32(::GetLastError()); }

}  // namespace vexo
