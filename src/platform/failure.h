// src/platform/failure.h: host failures as the DOS run-time names them.
#pragma once
#include <string>
#include <string_view>

namespace vexo {

enum class FailureKind {
  FileNotFound,
  PathNotFound,
  TooManyFiles,
  AccessError,
  // What stands at a name to be read is no plain file: a FIFO, a device, a
  // directory or a socket. The DOS text is that of an access error; the
  // reason says which it is ("a FIFO, not a file").
  NotAFile,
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
// stop prints, byte for byte ("File not found", "Disk full", ...). The rest
// tells the sysop what the DOS text cannot: the file and why.
struct Failure {
  FailureKind kind;
  // The DOS name of the file, as the program used it; empty when the
  // failure was met on no named file.
  std::string dos_name = {};
  // The host path that name came to; empty when it came to none (a drive
  // without its variable, a name DOS refuses).
  std::string host_path = {};
  // The host's own words for what went wrong ("No such file or
  // directory"), or the program's where the host said nothing ("drive C:
  // is not mapped: set VEXO_DRIVE_C"); empty when there are none.
  std::string reason = {};

  std::string_view Description() const;
};

// `failure` as met on the file `dos_name`, which came to `host_path`: the
// names it does not carry yet are put in.
Failure OnFile(Failure failure, std::string_view dos_name,
               std::string_view host_path);

}  // namespace vexo
