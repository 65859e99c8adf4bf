// src/platform/file_system.h: the board's files, named as DOS names them
// (dos_names.h says how a name finds its file).
//
// FileSystem is the one seam between the program and the host's files:
// HostFileSystem is the host's own, and a test puts its own in its place
// (one that fails chosen operations, say). The stages take a
// `const FileSystem&` (in the Session) and use the text readers, writers and
// records below, which behave the same on every host.
#pragma once
#include <chrono>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "platform/file.h"
#include "platform/random_reader.h"
#include "platform/result.h"
#include "platform/text_files.h"

namespace vexo {

// How a file is opened for writing.
enum class WriteMode {
  // Made, or emptied when it exists; written from its start.
  Create,
  // Written as a new file beside the old one; File::Close puts it in the
  // old one's place, whole, so that no reader ever sees it half written.
  // Destroyed without Close, it is dropped and the old file stays as it
  // was. The new file gets the old one's mode (and, where the host allows,
  // its owner); where the name is a symbolic link, the file it leads to is
  // replaced and the link stays. A device or a pipe is written in place.
  // Before the new file is made, the files that replacements of the same
  // name by runs that no longer go on left beside it are removed.
  Replace,
  // As Replace, but a file that does not exist yet is readable and
  // writable by its owner only from its first byte (it holds a password);
  // one that exists keeps its mode.
  ReplacePrivate,
  // Made when missing; every write goes to its end.
  Append,
  // Written at offsets and never shortened: a replacement (as
  // ReplacePrivate: it holds a password) that starts as a copy of the old
  // file, so that the bytes not written stay. Where a rename would part the
  // name from the file's other hard links, or the old bytes cannot be
  // read, the file is written in place instead.
  Record,
};

// Whether a file opened so takes the place of the old one at its Close.
constexpr bool Replaces(WriteMode mode) {
  return mode != WriteMode::Create && mode != WriteMode::Append;
}

// What the host has at a DOS name, as it was looked at: for a check of the
// board's files that opens and writes nothing.
struct HostEntry {
  // The host path the name came to, from the host's root.
  std::string host_path;
  enum class Kind { Missing, File, Directory, Other } kind = Kind::Missing;
  // Whether the host would let the program read it, and write it (for a
  // directory: make and remove files in it). Asked of the host's own rules
  // of access, nothing being opened; false for what is missing.
  bool readable = false;
  bool writable = false;
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // The host path of a DOS name. Fails with "Path not found" for a missing
  // drive or directory and "Bad file name" for a name DOS would refuse.
  virtual Result<std::string> HostPath(std::string_view dos_name) const = 0;
  // An existing file, read from its start. Failures as HostPath gives them,
  // "File not found", "Path/File access error" for a file the host will
  // not let the program read, and FailureKind::NotAFile for anything but
  // a plain file (a FIFO, a device, a directory, a socket): no read waits
  // for a writer or runs on without an end.
  virtual Result<std::unique_ptr<File>> OpenForReading(
      std::string_view dos_name) const = 0;
  // A file to write as `mode` says. Failures as HostPath gives them, and
  // "Path/File access error" for a directory or a file the host will not
  // let the program write.
  virtual Result<std::unique_ptr<File>> OpenForWriting(
      std::string_view dos_name, WriteMode mode) const = 0;
  // Removes the file. A directory is not removed: "Path/File access error".
  virtual Status Delete(std::string_view dos_name) const = 0;
  // What stands at the name, a file or a directory (a directory's name may
  // end in a separator). Failures as HostPath gives them: a missing drive
  // or a missing directory on the way is "Path not found", the last entry
  // missing is Kind::Missing.
  virtual Result<HostEntry> Entry(std::string_view dos_name) const = 0;

  // What the stages read and write, built on the operations above.

  Result<TextReader> OpenText(std::string_view dos_name) const;
  // Creates the file, or empties an existing one.
  Result<TextWriter> CreateText(std::string_view dos_name) const;
  // As CreateText, but the file is replaced whole at Close or not at all.
  Result<TextWriter> ReplaceText(std::string_view dos_name) const;
  // As ReplaceText, a new file readable by its owner only
  // (WriteMode::ReplacePrivate).
  Result<TextWriter> ReplacePrivateText(std::string_view dos_name) const;
  // Opens for appending, creating a missing file. When a byte 26 (the DOS
  // end-of-file mark) stands within the last 128 bytes, the file is cut at
  // the first such byte, so new lines go over the mark. The look for the
  // mark and the cut happen under the file's lock, as each line written
  // does (AppendWriter), so that of several runs starting on one file only
  // the first cuts it; `lock_wait` as AppendWriter has it.
  Result<AppendWriter> OpenAppend(
      std::string_view dos_name,
      std::chrono::milliseconds lock_wait = kAppendLockWait) const;
  // A file read by offset (from its end). Failures as OpenForReading.
  Result<RandomReader> OpenRandom(std::string_view dos_name) const;

  // True when the file can be opened for reading.
  bool CanRead(std::string_view dos_name) const;
  // The first `size` bytes of the file (fewer when it is shorter).
  Result<std::string> ReadRecord(std::string_view dos_name,
                                 std::size_t size) const;
  // Writes `bytes` at the start of the file (WriteMode::Record) and puts
  // them on the disk before the file takes the old one's place. On failure
  // the old file stays as it was (but for a file written in place).
  Status WriteRecord(std::string_view dos_name, std::string_view bytes) const;
};

// A file system that hands every operation to another, `target`: the base
// of one that changes a few operations and keeps the rest (a run whose
// writes stay in memory, a test's failing disk). `target` must outlive
// this.
class ForwardingFileSystem : public FileSystem {
 public:
  explicit ForwardingFileSystem(const FileSystem& target) : target_(target) {}

  Result<std::string> HostPath(std::string_view dos_name) const override {
    return target_.HostPath(dos_name);
  }
  Result<std::unique_ptr<File>> OpenForReading(
      std::string_view dos_name) const override {
    return target_.OpenForReading(dos_name);
  }
  Result<std::unique_ptr<File>> OpenForWriting(std::string_view dos_name,
                                               WriteMode mode) const override {
    return target_.OpenForWriting(dos_name, mode);
  }
  Status Delete(std::string_view dos_name) const override {
    return target_.Delete(dos_name);
  }
  Result<HostEntry> Entry(std::string_view dos_name) const override {
    return target_.Entry(dos_name);
  }

 protected:
  const FileSystem& target() const { return target_; }

 private:
  const FileSystem& target_;
};

// The first `size` bytes of `file`, opened and not yet read (fewer when it
// is shorter); closes it. FileSystem::ReadRecord on a file already open.
Result<std::string> ReadRecord(File& file, std::size_t size);

}  // namespace vexo
