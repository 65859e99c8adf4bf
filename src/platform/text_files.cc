#include "platform/text_files.h"

#include <algorithm>

namespace vexo {
namespace {

constexpr std::size_t kReadChunk = 64 * 1024;
constexpr std::size_t kWriteChunk = 64 * 1024;

}  // namespace

bool TextReader::Fill() {
  if (pos_ < buffer_.size()) return true;
  if (eof_ || error_) return false;
  buffer_.resize(kReadChunk);
  pos_ = 0;
  Result<std::size_t> n = file_->Read(buffer_.data(), buffer_.size());
  if (!n) {
    error_ = n.failure();
    buffer_.clear();
    return false;
  }
  buffer_.resize(*n);
  if (*n == 0) eof_ = true;
  return *n > 0;
}

bool TextReader::AtEnd() { return !Fill() && !error_; }

Result<std::string> TextReader::ReadLine() {
  if (!Fill()) {
    if (error_) return *error_;
    return Named({.kind = FailureKind::InputPastEnd,
                  .reason = "read past the end of the file"});
  }
  std::string line;
  for (;;) {
    const char* start = buffer_.data() + pos_;
    const char* end = buffer_.data() + buffer_.size();
    const char* stop =
        std::find_if(start, end, [](char c) { return c == '\r' || c == '\n'; });
    if (line.size() < kMaxLineBytes) {
      std::size_t take =
          std::min<std::size_t>(stop - start, kMaxLineBytes - line.size());
      line.append(start, take);
    }
    pos_ += static_cast<std::size_t>(stop - start);
    if (stop != end) {
      char ended_by = *stop;
      ++pos_;
      if (ended_by == '\r' && Fill() && buffer_[pos_] == '\n') ++pos_;
      return line;
    }
    if (!Fill()) {
      if (error_) return *error_;
      return line;  // the last line has no line end
    }
  }
}

TextWriter::~TextWriter() {
  // Not closed by its owner: a fatal stop is on its way. What was written
  // stays, as on DOS; the file's own end drops a replacement.
  if (file_ && !replaces_) (void)Flush();
}

Status TextWriter::Flush() {
  Status s = file_->Write(buffer_);
  buffer_.clear();
  return s;
}

Status TextWriter::WriteLine(std::string_view line) {
  buffer_.append(line);
  buffer_.append("\r\n");
  if (buffer_.size() >= kWriteChunk) return Flush();
  return {};
}

Status TextWriter::Close() {
  if (!file_) return {};
  Status written = Flush();
  if (written && replaces_) written = file_->Sync();
  if (!written && replaces_) {
    file_.reset();  // half a replacement never takes the old file's place
    return written;
  }
  Status closed = file_->Close();
  file_.reset();
  if (!written) return written;
  return closed;
}

Status AppendWriter::WriteLine(std::string_view line) {
  std::string whole;
  whole.reserve(line.size() + 2);
  whole.append(line);
  whole.append("\r\n");
  return Locked([&whole](File& file) { return file.Write(whole); });
}

Status AppendWriter::Locked(const std::function<Status(File&)>& step) {
  const bool held = guarded_ && file_->Lock(lock_wait_);
  if (!held) guarded_ = false;
  Status done = step(*file_);
  if (held) file_->Unlock();
  return done;
}

}  // namespace vexo
