#include "platform/file_system.h"

#include <algorithm>
#include <utility>

namespace vexo {
namespace {

// How far back from the end OpenAppend looks for the end-of-file mark.
constexpr std::uint64_t kMarkSearchBytes = 128;

// Cuts `log` at the first byte 26 among its last kMarkSearchBytes bytes.
Status CutAtEndOfFileMark(File& log) {
  Result<std::uint64_t> size = log.Size();
  if (!size && size.failure().kind != FailureKind::IllegalFunctionCall)
    return size.failure();
  if (!size || *size == 0) return {};
  const std::uint64_t tail = std::min(*size, kMarkSearchBytes);
  std::string last(static_cast<std::size_t>(tail), '\0');
  Result<std::size_t> n = log.ReadAt(*size - tail, last.data(), last.size());
  if (!n) return n.failure();
  last.resize(*n);
  const std::size_t mark = last.find('\x1a');
  if (mark == std::string::npos) return {};
  return log.Truncate(*size - tail + mark);
}

Result<TextWriter> Replaced(Result<std::unique_ptr<File>> file) {
  if (!file) return file.failure();
  return TextWriter(std::move(*file), /*replaces=*/true);
}

}  // namespace

std::string LinkToNothing(std::string_view target) {
  return "a link to " + std::string(target) + ", which is not there";
}

Result<TextReader> FileSystem::OpenText(std::string_view dos_name) const {
  auto file = OpenForReading(dos_name);
  if (!file) return file.failure();
  return TextReader(std::move(*file));
}

Result<TextWriter> FileSystem::CreateText(std::string_view dos_name) const {
  auto file = OpenForWriting(dos_name, WriteMode::Create);
  if (!file) return file.failure();
  return TextWriter(std::move(*file));
}

Result<TextWriter> FileSystem::ReplaceText(std::string_view dos_name) const {
  return Replaced(OpenForWriting(dos_name, WriteMode::Replace));
}

Result<TextWriter> FileSystem::ReplacePrivateText(
    std::string_view dos_name) const {
  return Replaced(OpenForWriting(dos_name, WriteMode::ReplacePrivate));
}

Result<AppendWriter> FileSystem::OpenAppend(
    std::string_view dos_name, std::chrono::milliseconds lock_wait) const {
  auto file = OpenForWriting(dos_name, WriteMode::Append);
  if (!file) return file.failure();
  AppendWriter writer(std::move(*file), lock_wait);
  if (Status cut = writer.Locked(CutAtEndOfFileMark); !cut)
    return cut.failure();
  return writer;
}

Result<RandomReader> FileSystem::OpenRandom(std::string_view dos_name) const {
  auto file = OpenForReading(dos_name);
  if (!file) return file.failure();
  Result<std::uint64_t> size = (*file)->Size();
  if (!size) return size.failure();
  return RandomReader(std::move(*file), *size);
}

bool FileSystem::CanRead(std::string_view dos_name) const {
  return static_cast<bool>(OpenForReading(dos_name));
}

Result<std::string> FileSystem::ReadRecord(std::string_view dos_name,
                                           std::size_t size) const {
  auto file = OpenForReading(dos_name);
  if (!file) return file.failure();
  return vexo::ReadRecord(**file, size);
}

Status FileSystem::WriteRecord(std::string_view dos_name,
                               std::string_view bytes) const {
  auto file = OpenForWriting(dos_name, WriteMode::Record);
  if (!file) return file.failure();
  if (Status written = (*file)->WriteAt(0, bytes); !written) return written;
  if (Status synced = (*file)->Sync(); !synced) return synced;
  return (*file)->Close();
}

Result<std::string> ReadRecord(File& file, std::size_t size) {
  std::string bytes(size, '\0');
  std::size_t got = 0;
  while (got < size) {
    Result<std::size_t> n = file.Read(bytes.data() + got, size - got);
    if (!n) return n.failure();
    if (*n == 0) break;
    got += *n;
  }
  bytes.resize(got);
  if (Status closed = file.Close(); !closed) return closed.failure();
  return bytes;
}

}  // namespace vexo
