#include "doubles/faulty_file_system.h"

#include <filesystem>
#include <utility>

#include "platform/ascii.h"

namespace vexo {

// A real file seen through the faults of the file system that opened it.
class FaultyFile final : public File {
 public:
  FaultyFile(const FaultyFileSystem& files, std::string key,
             std::string dos_name, std::unique_ptr<File> real, bool replaces)
      : files_(files),
        key_(std::move(key)),
        dos_name_(std::move(dos_name)),
        real_(std::move(real)),
        replaces_(replaces) {}

  Result<std::size_t> Read(char* buffer, std::size_t size) override {
    if (!real_) return Closed();
    if (const auto* fault = Reach(FileOp::Read)) return Hit(*fault);
    return real_->Read(buffer, size);
  }
  Result<std::size_t> ReadAt(std::uint64_t offset, char* buffer,
                             std::size_t size) override {
    if (!real_) return Closed();
    if (const auto* fault = Reach(FileOp::Read)) return Hit(*fault);
    return real_->ReadAt(offset, buffer, size);
  }
  Status Write(std::string_view bytes) override {
    return Written(bytes,
                   [&](std::string_view part) { return real_->Write(part); });
  }
  Status WriteAt(std::uint64_t offset, std::string_view bytes) override {
    return Written(bytes, [&](std::string_view part) {
      return real_->WriteAt(offset, part);
    });
  }
  Status Truncate(std::uint64_t size) override {
    if (!real_) return Closed();
    if (const auto* fault = Reach(FileOp::Truncate)) return Hit(*fault);
    return real_->Truncate(size);
  }
  bool Lock(std::chrono::milliseconds wait) override {
    if (!real_) return false;
    if (const auto* fault = Reach(FileOp::Lock)) {
      (void)Hit(*fault);
      return false;
    }
    return real_->Lock(wait);
  }
  void Unlock() override {
    if (real_) real_->Unlock();
  }
  Result<std::uint64_t> Size() override {
    if (!real_) return Closed();
    return real_->Size();
  }
  Status Sync() override {
    if (!real_) return Closed();
    if (const auto* fault = Reach(FileOp::Sync)) return Hit(*fault);
    return real_->Sync();
  }
  Status Close() override {
    if (!real_) return {};
    const FaultyFileSystem::Fault* fault = Reach(FileOp::Close);
    if (replaces_) {
      const FaultyFileSystem::Fault* rename = Reach(FileOp::Rename);
      if (!fault) fault = rename;
    }
    if (fault) {
      real_.reset();
      return Hit(*fault);
    }
    Status closed = real_->Close();
    real_.reset();
    return closed;
  }
  Failure Named(Failure failure) const override {
    return files_.Named(std::move(failure), dos_name_);
  }

 private:
  // What a file that is closed answers: no host lets a closed file be used.
  Failure Closed() const {
    return Named({.kind = FailureKind::IllegalFunctionCall,
                  .reason = "the file is closed"});
  }
  Failure Hit(const FaultyFileSystem::Fault& fault) const {
    return Named(files_.Hit(fault));
  }

  // `op` about to reach the file: its looks, then the fault armed for it,
  // or null.
  const FaultyFileSystem::Fault* Reach(FileOp op) const {
    files_.LookBefore(op, key_);
    return files_.Find(op, key_);
  }

  // Writes `bytes` with `write`, up to what a write fault lets through.
  template <typename WriteFn>
  Status Written(std::string_view bytes, WriteFn write) {
    if (!real_) return Closed();
    const auto* fault = Reach(FileOp::Write);
    if (fault) {
      const std::uint64_t room =
          fault->write_limit > written_ ? fault->write_limit - written_ : 0;
      if (bytes.size() > room) {
        if (room > 0) {
          Status part = write(bytes.substr(0, room));
          if (!part) return part;
          written_ += room;
        }
        return Hit(*fault);
      }
    }
    Status whole = write(bytes);
    if (whole) written_ += bytes.size();
    return whole;
  }

  const FaultyFileSystem& files_;
  std::string key_, dos_name_;
  std::unique_ptr<File> real_;
  bool replaces_;
  std::uint64_t written_ = 0;
};

void FaultyFileSystem::Fail(FileOp op, std::string_view dos_name,
                            Failure failure) {
  faults_.push_back({op, std::string(dos_name), failure});
}

void FaultyFileSystem::FailWriteAfter(std::string_view dos_name,
                                      std::uint64_t bytes, Failure failure) {
  faults_.push_back({FileOp::Write, std::string(dos_name), failure, bytes});
}

std::string FaultyFileSystem::ShownPath(std::string_view dos_name) const {
  Result<std::string> path = target().HostPath(dos_name);
  if (!path) return {};
  std::error_code error;
  std::filesystem::path absolute = std::filesystem::absolute(*path, error);
  if (error) return *path;
  return absolute.lexically_normal().string();
}

std::string FaultyFileSystem::Key(std::string_view dos_name) const {
  return AsciiUpper(ShownPath(dos_name));
}

Failure FaultyFileSystem::Named(Failure failure,
                                std::string_view dos_name) const {
  return OnFile(std::move(failure), dos_name, ShownPath(dos_name));
}

const FaultyFileSystem::Fault* FaultyFileSystem::Find(
    FileOp op, const std::string& key) const {
  if (key.empty()) return nullptr;
  for (auto fault = faults_.rbegin(); fault != faults_.rend(); ++fault) {
    if (fault->op == op && Key(fault->dos_name) == key) return &*fault;
  }
  return nullptr;
}

void FaultyFileSystem::Before(FileOp op, std::string_view dos_name,
                              std::function<void()> look) {
  looks_.push_back({op, std::string(dos_name), std::move(look)});
}

void FaultyFileSystem::LookBefore(FileOp op, const std::string& key) const {
  if (key.empty()) return;
  for (const Watch& watch : looks_) {
    if (watch.op == op && Key(watch.dos_name) == key) watch.look();
  }
}

Failure FaultyFileSystem::Hit(const Fault& fault) const {
  ++failures_;
  return fault.failure;
}

Result<std::unique_ptr<File>> FaultyFileSystem::OpenForReading(
    std::string_view dos_name) const {
  std::string key = Key(dos_name);
  LookBefore(FileOp::Open, key);
  if (const Fault* fault = Find(FileOp::Open, key))
    return Named(Hit(*fault), dos_name);
  auto file = target().OpenForReading(dos_name);
  if (!file) return file.failure();
  return std::unique_ptr<File>(std::make_unique<FaultyFile>(
      *this, std::move(key), std::string(dos_name), std::move(*file), false));
}

Result<std::unique_ptr<File>> FaultyFileSystem::OpenForWriting(
    std::string_view dos_name, WriteMode mode) const {
  std::string key = Key(dos_name);
  LookBefore(FileOp::Create, key);
  if (const Fault* fault = Find(FileOp::Create, key))
    return Named(Hit(*fault), dos_name);
  auto file = target().OpenForWriting(dos_name, mode);
  if (!file) return file.failure();
  return std::unique_ptr<File>(
      std::make_unique<FaultyFile>(*this, std::move(key), std::string(dos_name),
                                   std::move(*file), Replaces(mode)));
}

Status FaultyFileSystem::Delete(std::string_view dos_name) const {
  const std::string key = Key(dos_name);
  LookBefore(FileOp::Delete, key);
  if (const Fault* fault = Find(FileOp::Delete, key))
    return Named(Hit(*fault), dos_name);
  return target().Delete(dos_name);
}

Result<HostEntry> FaultyFileSystem::Entry(std::string_view dos_name) const {
  Result<HostEntry> entry = target().Entry(dos_name);
  if (!entry) return entry;
  const std::string key = Key(dos_name);
  if (const Fault* fault = Find(FileOp::Open, key)) {
    (void)Hit(*fault);
    entry->readable = false;
  }
  if (const Fault* fault = Find(FileOp::Create, key)) {
    (void)Hit(*fault);
    entry->writable = false;
  }
  return entry;
}

}  // namespace vexo
