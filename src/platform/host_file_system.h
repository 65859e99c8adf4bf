// src/platform/host_file_system.h: the host's own files.
#pragma once
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "platform/dos_names.h"
#include "platform/environment.h"
#include "platform/file_system.h"

namespace vexo {

// DOS names resolved as dos_names.h says, against the host's directories.
// The directories of the names are looked at once: later operations take
// them as found (the board's directories stay while a run goes on) and
// look again only when an operation fails, so that a failure is always
// what the host shows at that moment. HostPath always looks.
class HostFileSystem final : public FileSystem {
 public:
  // `current_dir` is the host directory that relative DOS names start from;
  // `env` holds the drives; names and directories are looked at through
  // `looks`. Both must outlive this.
  explicit HostFileSystem(const Environment& env, std::string current_dir = ".",
                          const LookupCalls& looks = HostLookupCalls())
      : env_(env), current_dir_(std::move(current_dir)), looks_(looks) {}

  Result<std::string> HostPath(std::string_view dos_name) const override;
  Result<std::unique_ptr<File>> OpenForReading(
      std::string_view dos_name) const override;
  Result<std::unique_ptr<File>> OpenForWriting(std::string_view dos_name,
                                               WriteMode mode) const override;
  Status Delete(std::string_view dos_name) const override;
  // Always looks, as HostPath does; access(2) answers readable and
  // writable.
  Result<HostEntry> Entry(std::string_view dos_name) const override;

 private:
  // The host path of a DOS name that is to name a file: a directory there
  // is "Path/File access error". With `trust`, the directories found before
  // are taken as found, and `trusted` tells whether the answer may rest on
  // one; without, they are forgotten and looked at again.
  Result<std::string> FilePath(std::string_view dos_name, bool trust,
                               bool& trusted) const;
  // `operation` on the file's host path, once more with every directory
  // looked at again where it fails after trusting one.
  template <typename Operation>
  auto WithFilePath(std::string_view dos_name, Operation operation) const;

  const Environment& env_;
  std::string current_dir_;
  const LookupCalls& looks_;
  mutable std::mutex known_mutex_;
  mutable KnownDirectories known_;
};

}  // namespace vexo
