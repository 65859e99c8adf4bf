// src/platform/random_reader.h: a file read by offset, for reading a long
// file from its end.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/file.h"
#include "platform/result.h"

namespace vexo {

class RandomReader {
 public:
  // `size`: the file's length when it was opened.
  RandomReader(std::unique_ptr<File> file, std::uint64_t size)
      : file_(std::move(file)), size_(size) {}
  std::uint64_t Size() const { return size_; }
  // Reads up to `length` bytes at `offset` into `out` (resized to what was
  // read; fewer only at the end of the file).
  Status ReadAt(std::uint64_t offset, std::size_t length, std::string& out);
  // The bytes [offset, offset + length) of the file (fewer only at its
  // end), valid until the next View or the reader's end. Where the host
  // can, they are mapped into memory rather than copied, which makes going
  // through a long file as cheap as the host allows.
  //
  // A file cut short by another program while it is mapped cannot be read
  // there any more; the host would kill the program for touching it. The
  // reader then writes `fault_report` (see SetFaultReport) to standard
  // output and ends the program with exit status 1 instead: a clear stop,
  // never a crash.
  Result<std::string_view> View(std::uint64_t offset, std::size_t length);
  // What is written when a mapped file turns out cut short. At most 200
  // bytes are kept.
  static void SetFaultReport(std::string_view report);

 private:
  std::unique_ptr<File> file_;
  std::uint64_t size_;
  // What the last View handed out: mapped, or else copied.
  std::unique_ptr<FileMapping> mapping_;
  std::string copy_;
};

}  // namespace vexo
