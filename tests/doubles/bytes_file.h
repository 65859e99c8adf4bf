// tests/doubles/bytes_file.h: an open file whose bytes are in memory, so
// that thousands of files go through the real text reader and the real
// random reader in a blink, and a test says exactly how reading one fails.
#pragma once
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/file.h"

namespace vexo {

// The bytes behind a BytesFile, how reading them fails, and what was read.
struct FileBytes {
  std::string text;
  // Reads at or past `cut_at` come back short, as from a file cut short
  // after it was opened.
  std::uint64_t cut_at = UINT64_MAX;
  // Reads that start below `fail_below` fail with a device error.
  std::uint64_t fail_below = 0;
  // Counted from every thread that reads.
  std::atomic<std::uint64_t> reads{0}, bytes_read{0};
};

// A file open for reading only: a write or a cut is refused ("Access
// denied"), its lock is always had, and its failures carry no names.
// `bytes` must outlive it; reads by offset may run on several threads.
class BytesFile final : public File {
 public:
  explicit BytesFile(FileBytes& bytes) : bytes_(bytes) {}

  Result<std::size_t> Read(char* buffer, std::size_t size) override;
  Result<std::size_t> ReadAt(std::uint64_t offset, char* buffer,
                             std::size_t size) override;
  Status Write(std::string_view) override { return kReadOnly; }
  Status WriteAt(std::uint64_t, std::string_view) override { return kReadOnly; }
  Status Truncate(std::uint64_t) override { return kReadOnly; }
  Result<std::uint64_t> Size() override {
    return std::uint64_t{bytes_.text.size()};
  }
  Status Sync() override { return {}; }
  Status Close() override { return {}; }
  Failure Named(Failure failure) const override { return failure; }
  bool Lock(std::chrono::milliseconds) override { return true; }
  void Unlock() override {}

 private:
  static constexpr Failure kReadOnly{FailureKind::AccessError};
  FileBytes& bytes_;
  std::uint64_t position_ = 0;
};

}  // namespace vexo
