#include "platform/failure.h"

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
    case FailureKind::NotAFile:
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

Failure OnFile(Failure failure, std::string_view dos_name,
               std::string_view host_path) {
  if (failure.dos_name.empty()) failure.dos_name = dos_name;
  if (failure.host_path.empty()) failure.host_path = host_path;
  return failure;
}

}  // namespace vexo
