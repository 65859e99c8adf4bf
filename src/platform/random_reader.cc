#include "platform/random_reader.h"

#include <algorithm>

namespace vexo {

Status RandomReader::ReadAt(std::uint64_t offset, std::size_t length,
                            std::string& out) {
  out.resize(length);
  Result<std::size_t> got = file_->ReadAt(offset, out.data(), length);
  if (!got) {
    out.clear();
    return got.failure();
  }
  out.resize(*got);
  return {};
}

Result<std::string_view> RandomReader::View(std::uint64_t offset,
                                            std::size_t length) {
  mapping_.reset();
  if (offset >= size_) return std::string_view();
  length =
      static_cast<std::size_t>(std::min<std::uint64_t>(length, size_ - offset));
  if (length == 0) return std::string_view();
  mapping_ = file_->Map(offset, length);
  if (mapping_) return mapping_->bytes();
  // Not every file can be mapped; reading it costs a copy, nothing more.
  if (Status read = ReadAt(offset, length, copy_); !read) return read.failure();
  return std::string_view(copy_);
}

}  // namespace vexo
