// src/platform/text_files.h: the board's text files, read by lines and
// written by lines with DOS line ends.
#pragma once
#include <chrono>
#include <cstddef>
#include <functional>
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

// How long a writer of a shared file waits for another process's lock on
// it before it goes on without.
inline constexpr std::chrono::milliseconds kAppendLockWait{3000};

// A file opened for appending whole lines (the activity log), which the
// runs of several nodes may share. Each line, CR LF included, reaches the
// file in one append write at once, under the file's lock (File::Lock):
// lines never interleave, and a run that cuts the file at its end-of-file
// mark (FileSystem::OpenAppend), holding the same lock, never cuts away
// what another has just written. A lock that cannot be had within
// `lock_wait` is given up on for good: the writer goes on unguarded,
// writing as it would alone, so a lock that is never let go costs one wait,
// not one a line.
class AppendWriter {
 public:
  explicit AppendWriter(std::unique_ptr<File> file,
                        std::chrono::milliseconds lock_wait = kAppendLockWait)
      : file_(std::move(file)), lock_wait_(lock_wait) {}
  Status WriteLine(std::string_view line);
  // Runs `step` on the file under its lock (unguarded once the lock was
  // given up on) and returns what it returns.
  Status Locked(const std::function<Status(File&)>& step);
  Status Close() { return file_->Close(); }

 private:
  std::unique_ptr<File> file_;
  std::chrono::milliseconds lock_wait_;
  bool guarded_ = true;
};

}  // namespace vexo
