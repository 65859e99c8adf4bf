#include <cerrno>
#include <cstring>

#include "platform/file_posix.h"

namespace vexo {
namespace {

FailureKind KindOfErrno(int error) {
  switch (error) {
    case ENOENT:
      return FailureKind::FileNotFound;
    case ENOTDIR:
      return FailureKind::PathNotFound;
    case EMFILE:
    case ENFILE:
      return FailureKind::TooManyFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY:
      return FailureKind::AccessError;
    case EAGAIN:
    case EBUSY:
      return FailureKind::PermissionDenied;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return FailureKind::DiskFull;
    case ENAMETOOLONG:
    case EINVAL:
    case ELOOP:
      return FailureKind::BadFileName;
    case ENXIO:
    case ENODEV:
      return FailureKind::DiskNotReady;
    case ENOMEM:
      return FailureKind::OutOfMemory;
    case EIO:
    default:
      return FailureKind::DeviceIoError;
  }
}

}  // namespace

Failure FailureFromErrno(int error) {
  return {KindOfErrno(error), {}, {}, std::strerror(error)};
}

}  // namespace vexo
