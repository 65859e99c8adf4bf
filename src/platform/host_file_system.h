// src/platform/host_file_system.h: the host's own files.
#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "platform/environment.h"
#include "platform/file_system.h"

namespace vexo {

// DOS names resolved as dos_names.h says, against the host's directories.
class HostFileSystem final : public FileSystem {
 public:
  // `current_dir` is the host directory that relative DOS names start from;
  // `env` holds the drives and must outlive this.
  explicit HostFileSystem(const Environment& env, std::string current_dir = ".")
      : env_(env), current_dir_(std::move(current_dir)) {}

  Result<std::string> HostPath(std::string_view dos_name) const override;
  Result<std::unique_ptr<File>> OpenForReading(
      std::string_view dos_name) const override;
  Result<std::unique_ptr<File>> OpenForWriting(std::string_view dos_name,
                                               WriteMode mode) const override;
  Status Delete(std::string_view dos_name) const override;

 private:
  // The host path of a DOS name that is to name a file: a directory there
  // is "Path/File access error".
  Result<std::string> FilePath(std::string_view dos_name) const;

  const Environment& env_;
  std::string current_dir_;
};

}  // namespace vexo
