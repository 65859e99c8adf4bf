#include "platform/host_file_system.h"

#include <fcntl.h>
#include <unistd.h>

#include <utility>

#include "platform/dos_names.h"
#include "platform/file_posix.h"

namespace vexo {
namespace {

// For a file that open(2) was to create: the directories of its name were
// found, so a missing entry on the way is a missing path, not a missing
// file.
Result<int> Created(Result<int> fd) {
  if (!fd && fd.failure().kind == FailureKind::FileNotFound)
    return Failure{FailureKind::PathNotFound};
  return fd;
}

Result<int> OpenToWrite(const std::string& path, WriteMode mode) {
  switch (mode) {
    case WriteMode::Create:
      return OpenFd(path, O_WRONLY | O_CREAT | O_TRUNC);
    case WriteMode::Append:
      return Created(OpenFd(path, O_RDWR | O_CREAT | O_APPEND));
    case WriteMode::Record:
      return Created(OpenFd(path, O_WRONLY | O_CREAT, 0600));
    case WriteMode::Replace:
      break;
  }
  return Failure{FailureKind::IllegalFunctionCall};
}

// A new file beside `path` that takes its place when closed.
Result<std::unique_ptr<File>> OpenReplacement(const std::string& path) {
  std::string temp = path + ".tmp" + std::to_string(::getpid());
  const int flags = O_WRONLY | O_CREAT | O_TRUNC | O_EXCL;
  auto fd = Created(OpenFd(temp, flags));
  if (!fd && fd.failure().kind == FailureKind::PathNotFound)
    return fd.failure();
  if (!fd) {
    ::unlink(temp.c_str());  // left by a process of the same id that died
    fd = OpenFd(temp, flags);
    if (!fd) return fd.failure();
  }
  return std::unique_ptr<File>(
      std::make_unique<PosixFile>(*fd, std::move(temp), path));
}

}  // namespace

Result<std::string> HostFileSystem::HostPath(std::string_view dos_name) const {
  return ResolveDosName(dos_name, env_, current_dir_);
}

Result<std::string> HostFileSystem::FilePath(std::string_view dos_name) const {
  auto path = HostPath(dos_name);
  if (!path) return path.failure();
  if (IsDirectory(*path)) return Failure{FailureKind::AccessError};
  return path;
}

Result<std::unique_ptr<File>> HostFileSystem::OpenForReading(
    std::string_view dos_name) const {
  auto path = FilePath(dos_name);
  if (!path) return path.failure();
  auto fd = OpenFd(*path, O_RDONLY);
  if (!fd) return fd.failure();
  return std::unique_ptr<File>(std::make_unique<PosixFile>(*fd));
}

Result<std::unique_ptr<File>> HostFileSystem::OpenForWriting(
    std::string_view dos_name, WriteMode mode) const {
  auto path = FilePath(dos_name);
  if (!path) return path.failure();
  if (mode == WriteMode::Replace) return OpenReplacement(*path);
  auto fd = OpenToWrite(*path, mode);
  if (!fd) return fd.failure();
  return std::unique_ptr<File>(std::make_unique<PosixFile>(*fd));
}

Status HostFileSystem::Delete(std::string_view dos_name) const {
  auto path = FilePath(dos_name);
  if (!path) return path.failure();
  if (::unlink(path->c_str()) != 0) return LastFailure();
  return {};
}

}  // namespace vexo
