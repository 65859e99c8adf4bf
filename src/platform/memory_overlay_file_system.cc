#include "platform/memory_overlay_file_system.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "platform/ascii.h"

namespace vexo {
namespace {

Failure Refused(std::string_view dos_name, const std::string& host_path,
                std::string reason) {
  return OnFile({.kind = FailureKind::AccessError, .reason = std::move(reason)},
                dos_name, host_path);
}

// The directory of a DOS name: all before its last separator ("" for a
// name in the current directory).
std::string_view DirectoryOf(std::string_view dos_name) {
  const std::size_t slash = dos_name.find_last_of("\\/");
  if (slash != std::string_view::npos) return dos_name.substr(0, slash + 1);
  if (dos_name.size() >= 2 && dos_name[1] == ':') return dos_name.substr(0, 2);
  return {};
}

}  // namespace

// A file of the overlay: its bytes in memory. A replacement writes into
// bytes of its own, which take the kept file's place at Close; every other
// file writes into the kept file's bytes, or reads a copy of them.
class MemoryFile final : public File {
 public:
  MemoryFile(const MemoryOverlayFileSystem* files, std::string key,
             std::string dos_name, std::string host_path,
             std::shared_ptr<std::string> bytes, bool append)
      : files_(files),
        key_(std::move(key)),
        dos_name_(std::move(dos_name)),
        host_path_(std::move(host_path)),
        bytes_(std::move(bytes)),
        append_(append) {}

  Result<std::size_t> Read(char* buffer, std::size_t size) override {
    Result<std::size_t> n = ReadAt(position_, buffer, size);
    if (n) position_ += *n;
    return n;
  }
  Result<std::size_t> ReadAt(std::uint64_t offset, char* buffer,
                             std::size_t size) override {
    if (!bytes_) return Closed();
    if (offset >= bytes_->size()) return std::size_t{0};
    const std::size_t n = std::min<std::size_t>(
        size, bytes_->size() - static_cast<std::size_t>(offset));
    std::memcpy(buffer, bytes_->data() + offset, n);
    return n;
  }
  Status Write(std::string_view bytes) override {
    if (!bytes_) return Closed();
    if (append_) position_ = bytes_->size();
    Status written = WriteAt(position_, bytes);
    if (written) position_ += bytes.size();
    return written;
  }
  Status WriteAt(std::uint64_t offset, std::string_view bytes) override {
    if (!bytes_) return Closed();
    if (!files_)
      return Named({.kind = FailureKind::AccessError,
                    .reason = "the file is open for reading"});
    const std::size_t at = static_cast<std::size_t>(offset);
    if (bytes_->size() < at + bytes.size()) bytes_->resize(at + bytes.size());
    bytes_->replace(at, bytes.size(), bytes);
    return {};
  }
  bool Lock(std::chrono::milliseconds) override { return true; }
  void Unlock() override {}
  Status Truncate(std::uint64_t size) override {
    if (!bytes_) return Closed();
    bytes_->resize(static_cast<std::size_t>(size));
    return {};
  }
  Result<std::uint64_t> Size() override {
    if (!bytes_) return Closed();
    return std::uint64_t{bytes_->size()};
  }
  Status Sync() override {
    if (!bytes_) return Closed();
    return {};
  }
  Status Close() override {
    if (replaces_ && bytes_) files_->Keep(key_, {host_path_, bytes_});
    bytes_.reset();
    return {};
  }
  Failure Named(Failure failure) const override {
    return OnFile(std::move(failure), dos_name_, host_path_);
  }

  // The file takes the kept file's place only at Close.
  void Replaces() { replaces_ = true; }

 private:
  Failure Closed() const {
    return Named({.kind = FailureKind::IllegalFunctionCall,
                  .reason = "the file is closed"});
  }

  // Null for a file opened for reading.
  const MemoryOverlayFileSystem* files_;
  std::string key_, dos_name_, host_path_;
  std::shared_ptr<std::string> bytes_;
  bool append_;
  bool replaces_ = false;
  std::uint64_t position_ = 0;
};

Result<MemoryOverlayFileSystem::Looked> MemoryOverlayFileSystem::Look(
    std::string_view dos_name) const {
  Result<HostEntry> entry = target().Entry(dos_name);
  if (!entry) return entry.failure();
  std::string key = AsciiUpper(entry->host_path);
  return Looked{std::move(*entry), std::move(key)};
}

const MemoryOverlayFileSystem::KeptFile* MemoryOverlayFileSystem::Find(
    const std::string& key) const {
  std::lock_guard lock(mutex_);
  auto kept = kept_.find(key);
  return kept == kept_.end() ? nullptr : &kept->second;
}

void MemoryOverlayFileSystem::Keep(const std::string& key,
                                   KeptFile file) const {
  std::lock_guard lock(mutex_);
  kept_[key] = std::move(file);
}

Result<std::string> MemoryOverlayFileSystem::StartBytes(
    std::string_view dos_name, const Looked& looked) const {
  if (const KeptFile* kept = Find(looked.key))
    return kept->bytes ? *kept->bytes : std::string();
  if (looked.entry.kind == HostEntry::Kind::Missing) return std::string();
  Result<std::unique_ptr<File>> file = target().OpenForReading(dos_name);
  if (!file) return file.failure();
  std::string bytes;
  char buffer[16 * 1024];
  for (;;) {
    Result<std::size_t> n = (*file)->Read(buffer, sizeof buffer);
    if (!n) return n.failure();
    if (*n == 0) return bytes;
    bytes.append(buffer, *n);
  }
}

Status MemoryOverlayFileSystem::Writable(std::string_view dos_name,
                                         const Looked& looked) const {
  const HostEntry& entry = looked.entry;
  if (entry.kind == HostEntry::Kind::Directory)
    return Refused(dos_name, entry.host_path, "Is a directory");
  const KeptFile* kept = Find(looked.key);
  const bool exists =
      kept ? kept->bytes != nullptr : entry.kind != HostEntry::Kind::Missing;
  if (exists) {
    if (!kept && !entry.writable)
      return Refused(dos_name, entry.host_path, "Permission denied");
    return {};
  }
  // A new file needs a directory that lets it be made.
  Result<HostEntry> directory = target().Entry(DirectoryOf(dos_name));
  if (directory && directory->kind == HostEntry::Kind::Directory &&
      !directory->writable) {
    return Refused(
        dos_name, entry.host_path,
        "Permission denied (directory " + directory->host_path + ")");
  }
  return {};
}

Result<std::unique_ptr<File>> MemoryOverlayFileSystem::OpenForReading(
    std::string_view dos_name) const {
  Result<Looked> looked = Look(dos_name);
  if (!looked) return looked.failure();
  const KeptFile* kept = Find(looked->key);
  if (!kept) return target().OpenForReading(dos_name);
  if (!kept->bytes) {
    return OnFile({.kind = FailureKind::FileNotFound,
                   .reason = "No such file or directory"},
                  dos_name, looked->entry.host_path);
  }
  return std::unique_ptr<File>(std::make_unique<MemoryFile>(
      nullptr, looked->key, std::string(dos_name), looked->entry.host_path,
      std::make_shared<std::string>(*kept->bytes), false));
}

Result<std::unique_ptr<File>> MemoryOverlayFileSystem::OpenForWriting(
    std::string_view dos_name, WriteMode mode) const {
  Result<Looked> looked = Look(dos_name);
  if (!looked) return looked.failure();
  if (Status writable = Writable(dos_name, *looked); !writable)
    return writable.failure();
  const bool keeps_old = mode == WriteMode::Append || mode == WriteMode::Record;
  std::string start;
  if (keeps_old) {
    Result<std::string> old = StartBytes(dos_name, *looked);
    if (!old) return old.failure();
    start = std::move(*old);
  }
  auto bytes = std::make_shared<std::string>(std::move(start));
  const std::string& host_path = looked->entry.host_path;
  auto file =
      std::make_unique<MemoryFile>(this, looked->key, std::string(dos_name),
                                   host_path, bytes, mode == WriteMode::Append);
  if (mode == WriteMode::Replace || mode == WriteMode::Record) {
    file->Replaces();
  } else {
    Keep(looked->key, {host_path, std::move(bytes)});
  }
  return std::unique_ptr<File>(std::move(file));
}

Status MemoryOverlayFileSystem::Delete(std::string_view dos_name) const {
  Result<Looked> looked = Look(dos_name);
  if (!looked) return looked.failure();
  const HostEntry& entry = looked->entry;
  const KeptFile* kept = Find(looked->key);
  const bool exists =
      kept ? kept->bytes != nullptr : entry.kind != HostEntry::Kind::Missing;
  if (!exists) {
    return OnFile({.kind = FailureKind::FileNotFound,
                   .reason = "No such file or directory"},
                  dos_name, entry.host_path);
  }
  if (entry.kind == HostEntry::Kind::Directory)
    return Refused(dos_name, entry.host_path, "Is a directory");
  Keep(looked->key, {entry.host_path, nullptr});
  return {};
}

Result<HostEntry> MemoryOverlayFileSystem::Entry(
    std::string_view dos_name) const {
  Result<Looked> looked = Look(dos_name);
  if (!looked) return looked.failure();
  HostEntry entry = std::move(looked->entry);
  if (const KeptFile* kept = Find(looked->key)) {
    entry.kind = kept->bytes ? HostEntry::Kind::File : HostEntry::Kind::Missing;
    entry.readable = entry.writable = kept->bytes != nullptr;
  }
  return entry;
}

std::optional<std::string> MemoryOverlayFileSystem::Kept(
    std::string_view dos_name) const {
  Result<Looked> looked = Look(dos_name);
  if (!looked) return std::nullopt;
  const KeptFile* kept = Find(looked->key);
  if (!kept || !kept->bytes) return std::nullopt;
  std::lock_guard lock(mutex_);
  return *kept->bytes;
}

std::vector<std::string> MemoryOverlayFileSystem::Changed() const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> paths;
  for (const auto& [key, file] : kept_) paths.push_back(file.host_path);
  return paths;
}

}  // namespace vexo
