// src/platform/host_files.h: what each host's body gives HostFileSystem,
// on the host paths that the resolve of a DOS name came to. Private to the
// bodies of this layer: no public header includes it.
#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "platform/dos_names.h"
#include "platform/file.h"
#include "platform/file_system.h"
#include "platform/result.h"

namespace vexo {

// The names that the failures met on a file carry (Failure).
struct FileNames {
  std::string dos_name, host_path;
};

// True when `path` names a directory (following links).
bool IsDirectory(const std::string& path);

// `path` as the sysop is shown it: from the host's root, without "." steps.
std::string ShownPath(const std::string& path);

// The plain file at `path`, opened to be read from its start (FileSystem::
// OpenForReading).
Result<std::unique_ptr<File>> OpenHostFileToRead(const std::string& path,
                                                 const FileNames& names);

// The file at `path` opened to write as `mode` says (FileSystem::
// OpenForWriting); the files to be replaced are looked at through `looks`.
Result<std::unique_ptr<File>> OpenHostFileToWrite(const LookupCalls& looks,
                                                  const std::string& path,
                                                  const FileNames& names,
                                                  WriteMode mode);

// Removes the file at `path`.
Status RemoveHostFile(const std::string& path);

// What stands at `path`, Kind::Missing where nothing does; `entry` holds
// the shown path already.
Result<HostEntry> HostEntryAt(const std::string& path, HostEntry entry);

// The temporary file of a replacement of `path` written by the process
// `process`: "NAME.tmp" and its number, beside the file.
std::string TemporaryPath(const std::string& path, unsigned long process);
// The process number in the name of a replacement's temporary file, the
// digits after `prefix` ("MENU.MNU.tmp", letters in any case); 0 for a name
// that is no such file.
unsigned long TemporaryFileProcess(std::string_view name,
                                   std::string_view prefix);

}  // namespace vexo
