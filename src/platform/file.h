// src/platform/file.h: one open file of the host, as the readers and
// writers of this layer use it. FileSystem hands them out; each host has its
// own kind behind this interface.
#pragma once
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/result.h"

namespace vexo {

// An open file. Destroying it without Close closes it quietly; a file that
// would replace another (WriteMode::Replace) is then dropped and the old
// one stays.
class File {
 public:
  virtual ~File() = default;

  // Reads up to `size` bytes from the file position into `buffer` and moves
  // the position past them. May read fewer than asked before the end; 0
  // only at the end of the file.
  virtual Result<std::size_t> Read(char* buffer, std::size_t size) = 0;
  // Reads up to `size` bytes at `offset`, fewer only at the end of the file.
  // The file position stays where it is. Safe to call from several threads
  // at once.
  virtual Result<std::size_t> ReadAt(std::uint64_t offset, char* buffer,
                                     std::size_t size) = 0;
  // Writes all of `bytes` at the file position, or at the end for a file
  // opened for appending. A device that takes nothing: "Disk full".
  virtual Status Write(std::string_view bytes) = 0;
  // Writes all of `bytes` at `offset`, growing the file when it is shorter.
  virtual Status WriteAt(std::uint64_t offset, std::string_view bytes) = 0;
  // Takes the host's exclusive advisory lock on the file, which every
  // process that takes it on the same file waits for (other open files of
  // this process too); Unlock or Close lets it go. Waits up to `wait` for
  // another holder to let go of it. False when it could not be had in that
  // time, or when the host or the file's disk keeps no such locks: the file
  // can still be used, only unguarded.
  virtual bool Lock(std::chrono::milliseconds wait) = 0;
  virtual void Unlock() = 0;
  // Cuts the file to `size` bytes.
  virtual Status Truncate(std::uint64_t size) = 0;
  // The length in bytes. A pipe or a device has none: "Illegal function
  // call".
  virtual Result<std::uint64_t> Size() = 0;
  // What was written is on the disk when this returns (a pipe or a device
  // has no disk: nothing to wait for).
  virtual Status Sync() = 0;
  // Closes the file; a replacement takes the place of the old file here.
  // A second Close does nothing.
  virtual Status Close() = 0;
  // `failure` as met on this file: with the DOS name and host path that the
  // failures of its own operations carry. For what a reader of the file
  // finds wrong itself, such as a line read past the end.
  virtual Failure Named(Failure failure) const = 0;
};

}  // namespace vexo
