// src/platform/random_reader.h: a file read by offset, for reading a long
// file from its end.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/file.h"
#include "platform/result.h"

namespace vexo {

class RandomReader {
 public:
  // `size`: the file's length when it was opened.
  RandomReader(std::unique_ptr<File> file, std::uint64_t size)
      : file_(std::move(file)), size_(size) {}
  std::uint64_t Size() const { return size_; }
  // Reads up to `size` bytes at `offset` into `buffer` and returns how many
  // it read: fewer only where the file ends, so a file cut short since it
  // was opened gives fewer than Size() promised, never an error of its
  // own. Safe to call from several threads at once. Reads whose offset,
  // size and buffer lie on 4096-byte boundaries are the ones the host
  // copies fastest.
  Result<std::size_t> ReadAt(std::uint64_t offset, char* buffer,
                             std::size_t size) const {
    return file_->ReadAt(offset, buffer, size);
  }

 private:
  std::unique_ptr<File> file_;
  std::uint64_t size_;
};

}  // namespace vexo
