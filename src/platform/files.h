// src/platform/files.h: the board's files, named as DOS names them.
//
// Every name the program uses is a DOS name ("C:\RG\SYSOP.LOG",
// ".\VEXO.CFG", "VEXO.LOG"); FileSystem turns it into a host path:
// "\" and "/" both separate directories; "X:" at the start is the host
// directory in VEXO_DRIVE_X (no such variable: "Path not found"); a leading
// separator starts at the host root; anything else is relative to the
// current directory. A component that does not exist as spelled is matched
// without regard to the case of ASCII letters; a created file gets the
// spelling given.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "platform/environment.h"
#include "platform/result.h"

namespace vexo {

// Longest line that a TextReader hands out. The rest of a longer line is
// read and dropped, so that no input file can make the program hold more
// than this much of one line in memory.
inline constexpr std::size_t kMaxLineBytes = 4096;

// An open file descriptor, closed on destruction.
class FileHandle {
 public:
  FileHandle() = default;
  explicit FileHandle(int fd) : fd_(fd) {}
  FileHandle(FileHandle&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  FileHandle& operator=(FileHandle&& other) noexcept;
  ~FileHandle();
  int fd() const { return fd_; }
  explicit operator bool() const { return fd_ >= 0; }
  Status Close();

 private:
  int fd_ = -1;
};

// Reads a text file line by line. A line ends at CR LF, at CR alone or at
// LF alone; every other byte belongs to the line.
class TextReader {
 public:
  explicit TextReader(FileHandle file) : file_(std::move(file)) {}
  TextReader(TextReader&&) noexcept = default;
  TextReader& operator=(TextReader&&) noexcept = default;

  // True when no byte is left. A read error is no end: AtEnd answers false
  // and the next ReadLine reports the failure, so that a loop reading to the
  // end meets it instead of ending as if the file were done.
  bool AtEnd();
  // The next line without its line end, cut to kMaxLineBytes. At the end of
  // the file: "Input past end of file".
  Result<std::string> ReadLine();
  Status Close() { return file_.Close(); }

 private:
  bool Fill();
  FileHandle file_;
  std::string buffer_;
  std::size_t pos_ = 0;
  bool eof_ = false;
  int error_ = 0;
};

// Writes a text file: each line followed by CR LF, bytes as they are.
// Lines are buffered; a failure is reported by the write that meets it or
// by Close. Without a Close, the destructor closes quietly.
class TextWriter {
 public:
  TextWriter(FileHandle file, std::string temp_path = {},
             std::string final_path = {});
  TextWriter(TextWriter&&) noexcept = default;
  TextWriter& operator=(TextWriter&&) noexcept = default;
  ~TextWriter();

  Status WriteLine(std::string_view line);
  // Flushes and closes. A writer made by FileSystem::ReplaceText renames its
  // temporary file over the real one here, so readers never see it half
  // written.
  Status Close();

 private:
  Status Flush();
  FileHandle file_;
  std::string buffer_;
  std::string temp_path_, final_path_;
};

// A file opened for appending whole lines (the activity log). Each line,
// CR LF included, reaches the file in one append write at once, so that
// several processes appending to one file never interleave within a line.
class AppendWriter {
 public:
  explicit AppendWriter(FileHandle file) : file_(std::move(file)) {}
  AppendWriter(AppendWriter&&) noexcept = default;
  AppendWriter& operator=(AppendWriter&&) noexcept = default;
  Status WriteLine(std::string_view line);
  Status Close() { return file_.Close(); }

 private:
  FileHandle file_;
};

// A file read by offset, for reading a long file from its end.
class RandomReader {
 public:
  RandomReader(FileHandle file, std::uint64_t size)
      : file_(std::move(file)), size_(size) {}
  RandomReader(RandomReader&& other) noexcept;
  RandomReader& operator=(RandomReader&& other) noexcept;
  ~RandomReader();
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
  void Unmap();
  FileHandle file_;
  std::uint64_t size_;
  void* map_ = nullptr;
  std::size_t map_length_ = 0;
  std::string copy_;
};

class FileSystem {
 public:
  // `current_dir` is the host directory that relative DOS names start from.
  FileSystem(const Environment& env, std::string current_dir = ".")
      : env_(env), current_dir_(std::move(current_dir)) {}

  // The host path of a DOS name. Fails with "Path not found" for a missing
  // drive or directory and "Bad file name" for a name DOS would refuse.
  Result<std::string> HostPath(std::string_view dos_name) const;

  Result<TextReader> OpenText(std::string_view dos_name) const;
  // Creates the file, or empties an existing one.
  Result<TextWriter> CreateText(std::string_view dos_name) const;
  // As CreateText, but the lines go to a temporary file beside it that
  // Close renames over it: the file is replaced whole or not at all.
  Result<TextWriter> ReplaceText(std::string_view dos_name) const;
  // Opens for appending, creating a missing file. When a byte 26 (the DOS
  // end-of-file mark) stands within the last 128 bytes, the file is cut at
  // the first such byte, so new lines go over the mark.
  Result<AppendWriter> OpenAppend(std::string_view dos_name) const;
  Result<RandomReader> OpenRandom(std::string_view dos_name) const;

  // True when the file can be opened for reading.
  bool CanRead(std::string_view dos_name) const;
  // The first `size` bytes of the file (fewer when it is shorter).
  Result<std::string> ReadRecord(std::string_view dos_name,
                                 std::size_t size) const;
  // Writes `bytes` at the start of the file without shortening it. A file
  // that does not exist is created readable and writable by its owner only
  // (it may hold a password); an existing file keeps its mode.
  Status WriteRecord(std::string_view dos_name, std::string_view bytes) const;
  Status Delete(std::string_view dos_name) const;

 private:
  const Environment& env_;
  std::string current_dir_;
};

}  // namespace vexo
