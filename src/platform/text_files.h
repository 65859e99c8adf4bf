// src/platform/text_files.h: the board's text files, read by lines and
// written by lines with DOS line ends.
#pragma once
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/file.h"
#include "platform/result.h"

namespace vexo {

// Longest line that a TextReader hands out. The rest of a longer line is
// read and dropped, so that no input file can make the program hold more
// than this much of one line in memory.
inline constexpr std::size_t kMaxLineBytes = 4096;

// Reads a text file line by line. A line ends at CR LF, at CR alone or at
// LF alone; every other byte belongs to the line.
class TextReader {
 public:
  explicit TextReader(std::unique_ptr<File> file) : file_(std::move(file)) {}
  TextReader(TextReader&&) noexcept = default;
  TextReader& operator=(TextReader&&) noexcept = default;

  // True when no byte is left. A read error is no end: AtEnd answers false
  // and the next ReadLine reports the failure, so that a loop reading to the
  // end meets it instead of ending as if the file were done.
  bool AtEnd();
  // The next line without its line end, cut to kMaxLineBytes. At the end of
  // the file: "Input past end of file".
  Result<std::string> ReadLine();
  Status Close() { return file_->Close(); }
  // `failure` as met on this file (File::Named): for what its reader finds
  // wrong in the lines.
  Failure Named(Failure failure) const {
    return file_->Named(std::move(failure));
  }

 private:
  bool Fill();
  std::unique_ptr<File> file_;
  std::string buffer_;
  std::size_t pos_ = 0;
  bool eof_ = false;
  std::optional<Failure> error_;
};

// Writes a text file: each line followed by CR LF, bytes as they are.
// Lines are buffered; a failure is reported by the write that meets it or
// by Close. Without a Close, the destructor closes quietly, keeping what
// was written, as DOS does; a replacement that was never closed is
// dropped and the old file stays.
class TextWriter {
 public:
  // `replaces`: the file is a replacement (WriteMode::Replace), which Close
  // makes durable before it takes the old file's place.
  explicit TextWriter(std::unique_ptr<File> file, bool replaces = false)
      : file_(std::move(file)), replaces_(replaces) {}
  TextWriter(TextWriter&&) noexcept = default;
  TextWriter& operator=(TextWriter&&) noexcept = default;
  ~TextWriter();

  Status WriteLine(std::string_view line);
  // Writes what is buffered and closes. A replacement takes the place of the
  // old file only when every line reached it; readers never see it half
  // written.
  Status Close();

 private:
  Status Flush();
  std::unique_ptr<File> file_;
  std::string buffer_;
  bool replaces_ = false;
};

// A file opened for appending whole lines (the activity log). Each line,
// CR LF included, reaches the file in one append write at once, so that
// several processes appending to one file never interleave within a line.
class AppendWriter {
 public:
  explicit AppendWriter(std::unique_ptr<File> file) : file_(std::move(file)) {}
  Status WriteLine(std::string_view line);
  Status Close() { return file_->Close(); }

 private:
  std::unique_ptr<File> file_;
};

}  // namespace vexo
