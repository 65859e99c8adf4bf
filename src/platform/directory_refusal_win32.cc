#include "platform/directory_refusal.h"

#include "platform/file_win32.h"

namespace vexo {
namespace {

std::string DirectoryOf(const std::string& path) {
  const std::size_t separator = path.find_last_of("\\/");
  if (separator == std::string::npos) return ".";
  if (separator == 0) return path.substr(0, 1);
  return path.substr(0, separator);
}

// Whether opening `path` as `mode` had to make a new entry in its
// directory: a missing file always; a file that is replaced, through its
// new file beside it.
bool NeededNewEntry(const std::string& path, WriteMode mode) {
  const DWORD attributes = ::GetFileAttributesW(WidePath(path).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES)
    return ::GetLastError() == ERROR_FILE_NOT_FOUND;
  return Replaces(mode);
}

}  // namespace

Failure RefusedByDirectory(Failure failure, std::string_view dos_name,
                           const std::string& path, WriteMode mode) {
  if (failure.kind != FailureKind::AccessError || IsDevicePath(path))
    return failure;
  const std::string directory = DirectoryOf(path);
  // The directory's access list asked whether a file may be made in it,
  // through a handle that opens nothing of it.
  Result<HANDLE> handle = OpenHandle(directory, FILE_ADD_FILE, OPEN_EXISTING,
                                     FILE_FLAG_BACKUP_SEMANTICS);
  if (handle) {
    ::CloseHandle(*handle);
    return failure;
  }
  const Failure refusal = handle.failure();
  if (refusal.kind != FailureKind::AccessError || !NeededNewEntry(path, mode))
    return failure;
  return NamedByDirectory(std::move(failure), dos_name, refusal.reason,
                          ShownPath(directory));
}

}  // namespace vexo
