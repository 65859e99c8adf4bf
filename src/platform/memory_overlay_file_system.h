// src/platform/memory_overlay_file_system.h: a file system over another
// whose writes stay in memory: a whole caller run can be tried on the
// board's real files without changing any of them.
#pragma once
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_system.h"

namespace vexo {

// Reads see the files of `base` until this has written or removed them;
// from then on they see what was written here, or no file. Nothing is ever
// written to, made in or removed from `base`. A file is one file whatever
// the letter case of the names that reach it, as on DOS.
//
// Writes are refused as the host would refuse them, without trying: a file
// `base` says cannot be written, and a new file in a directory `base` says
// cannot be written ("Path/File access error"); names resolve, and fail, as
// in `base`. A replacement (WriteMode::Replace, Record) takes the old file's
// place at Close, and is dropped without it; the other modes write into the
// kept file at once. Locks are always had: no other process sees these
// files.
class MemoryOverlayFileSystem final : public ForwardingFileSystem {
 public:
  // `base` must outlive this, and this every file opened through it.
  explicit MemoryOverlayFileSystem(const FileSystem& base)
      : ForwardingFileSystem(base) {}

  Result<std::unique_ptr<File>> OpenForReading(
      std::string_view dos_name) const override;
  Result<std::unique_ptr<File>> OpenForWriting(std::string_view dos_name,
                                               WriteMode mode) const override;
  Status Delete(std::string_view dos_name) const override;
  Result<HostEntry> Entry(std::string_view dos_name) const override;

  // The bytes kept for the file `dos_name`: nullopt where nothing was
  // written to it here, or where it was removed.
  std::optional<std::string> Kept(std::string_view dos_name) const;
  // The host paths of the files written or removed here, in order of the
  // paths.
  std::vector<std::string> Changed() const;

  // A kept file: its bytes, shared with the files open on it; null once
  // removed.
  struct KeptFile {
    std::string host_path;
    std::shared_ptr<std::string> bytes;
  };

 private:
  // The entry of `dos_name` in `base`, and the key of its kept file.
  struct Looked {
    HostEntry entry;
    std::string key;
  };
  Result<Looked> Look(std::string_view dos_name) const;
  // The kept file of `key`, or null when there is none.
  const KeptFile* Find(const std::string& key) const;
  // The bytes a file opened for `mode` starts with: the kept ones, or a
  // copy of `base`'s file.
  Result<std::string> StartBytes(std::string_view dos_name,
                                 const Looked& looked) const;
  // The failure the host would give a write of `dos_name`, if any.
  Status Writable(std::string_view dos_name, const Looked& looked) const;

  friend class MemoryFile;
  void Keep(const std::string& key, KeptFile file) const;

  mutable std::mutex mutex_;
  mutable std::map<std::string, KeptFile> kept_;
};

}  // namespace vexo
