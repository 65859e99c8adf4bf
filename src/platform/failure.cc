#include "platform/failure.h"

#include <cerrno>

namespace vexo {

std::string_view Failure::Description() const {
  switch (kind) {
    case FailureKind::FileNotFound:
      return "File not found";
    case FailureKind::PathNotFound:
      return "Path not found";
    case FailureKind::TooManyFiles:
      return "Too many files";
    case FailureKind::AccessError:
      return "Path/File access error";
    case FailureKind::PermissionDenied:
      return "Permission denied";
    case FailureKind::DiskFull:
      return "Disk full";
    case FailureKind::InputPastEnd:
      return "Input past end of file";
    case FailureKind::BadFileName:
      return "Bad file name";
    case FailureKind::DiskNotReady:
      return "Disk not ready";
    case FailureKind::DeviceIoError:
      return "Device I/O error";
    case FailureKind::OutOfMemory:
      return "Out of memory";
    case FailureKind::IllegalFunctionCall:
      return "Illegal function call";
  }
  return "Illegal function call";
}

Failure FailureFromErrno(int error) {
  switch (error) {
    case ENOENT:
      return {FailureKind::FileNotFound};
    case ENOTDIR:
      return {FailureKind::PathNotFound};
    case EMFILE:
    case ENFILE:
      return {FailureKind::TooManyFiles};
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY:
      return {FailureKind::AccessError};
    case EAGAIN:
    case EBUSY:
      return {FailureKind::PermissionDenied};
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return {FailureKind::DiskFull};
    case ENAMETOOLONG:
    case EINVAL:
    case ELOOP:
      return {FailureKind::BadFileName};
    case ENXIO:
    case ENODEV:
      return {FailureKind::DiskNotReady};
    case ENOMEM:
      return {FailureKind::OutOfMemory};
    case EIO:
    default:
      return {FailureKind::DeviceIoError};
  }
}

}  // namespace vexo
