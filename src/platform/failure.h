// src/platform/failure.h: host failures as the DOS run-time names them.
#pragma once
#include <string_view>

namespace vexo {

enum class FailureKind {
  FileNotFound,
  PathNotFound,
  TooManyFiles,
  AccessError,
  PermissionDenied,
  DiskFull,
  InputPastEnd,
  BadFileName,
  DiskNotReady,
  DeviceIoError,
  OutOfMemory,
  IllegalFunctionCall,
};

// One failed host operation. The description is the text that the fatal
// stop prints, byte for byte ("File not found", "Disk full", ...).
struct Failure {
  FailureKind kind;
  std::string_view Description() const;
  friend bool operator==(const Failure&, const Failure&) = default;
};

}  // namespace vexo
