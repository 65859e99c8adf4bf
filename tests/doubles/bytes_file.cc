/*
 * Serves reads from a string in memory; a sequential read goes through the read by offset, so both
 * count and fail alike, and a failed one leaves the position alone.
 */
#include "doubles/bytes_file.h"

#include <algorithm>

namespace vexo {

Result<std::size_t> BytesFile::Read(char* buffer, std::size_t size) {
  Result<std::size_t> got = ReadAt(position_, buffer, size);
  if (got) position_ += *got;
  return got;
}

Result<std::size_t> BytesFile::ReadAt(std::uint64_t offset, char* buffer,
                                      std::size_t size) {
  ++bytes_.reads;
  if (offset < bytes_.fail_below) return Failure{FailureKind::DeviceIoError};
  // With 10 bytes of text and `cut_at` 6, 8 bytes asked at offset 4 end at 6, giving 2.
  const std::uint64_t end = std::min<std::uint64_t>(
      {offset + size, bytes_.text.size(), std::max(bytes_.cut_at, offset)});
  if (end <= offset) return std::size_t{0};
  std::copy(bytes_.text.begin() + static_cast<std::ptrdiff_t>(offset),
            bytes_.text.begin() + static_cast<std::ptrdiff_t>(end), buffer);
  bytes_.bytes_read += end - offset;
  return static_cast<std::size_t>(end - offset);
}

}  // namespace vexo
