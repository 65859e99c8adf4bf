#include "platform/host_file_system.h"

#include <charconv>
#include <utility>

#include "platform/ascii.h"
#include "platform/directory_refusal.h"
#include "platform/host_files.h"

namespace vexo {

std::string TemporaryPath(const std::string& path, unsigned long process) {
  return path + ".tmp" + std::to_string(process);
}

unsigned long TemporaryFileProcess(std::string_view name,
                                   std::string_view prefix) {
  if (name.size() <= prefix.size() ||
      AsciiUpper(name.substr(0, prefix.size())) != AsciiUpper(prefix)) {
    return 0;
  }
  const std::string_view digits = name.substr(prefix.size());
  unsigned long process = 0;
  const auto [end, error] =
      std::from_chars(digits.data(), digits.data() + digits.size(), process);
  if (error != std::errc() || end != digits.data() + digits.size() ||
      digits.front() == '0') {
    return 0;
  }
  return process;
}

Result<std::string> HostFileSystem::HostPath(std::string_view dos_name) const {
  return ResolveDosName(dos_name, env_, current_dir_, looks_);
}

Result<std::string> HostFileSystem::FilePath(std::string_view dos_name,
                                             bool trust, bool& trusted) const {
  using End = ResolvedName::End;
  bool knew = false;
  Result<ResolvedName> name = [&] {
    std::lock_guard lock(known_mutex_);
    if (!trust) known_.Clear();
    knew = !known_.empty();
    return ResolveDosName(dos_name, env_, current_dir_, &known_, looks_);
  }();
  // A name that could not be resolved may have been misled by any of the
  // directories known.
  trusted = name ? name->known : knew;
  if (!name) return name.failure();
  if (name->end == End::Directory ||
      (name->end == End::Unknown && IsDirectory(name->path))) {
    return Failure{.kind = FailureKind::NotAFile,
                   .dos_name = std::string(dos_name),
                   .host_path = ShownPath(name->path),
                   .reason = "a directory, not a file"};
  }
  return std::move(name->path);
}

template <typename Operation>
auto HostFileSystem::WithFilePath(std::string_view dos_name,
                                  Operation operation) const {
  bool trusted = false;
  auto path = FilePath(dos_name, /*trust=*/true, trusted);
  auto result =
      path ? operation(*path) : decltype(operation(*path))(path.failure());
  if (result || !trusted) return result;
  path = FilePath(dos_name, /*trust=*/false, trusted);
  if (!path) return decltype(result)(path.failure());
  return operation(*path);
}

Result<std::unique_ptr<File>> HostFileSystem::OpenForReading(
    std::string_view dos_name) const {
  return WithFilePath(
      dos_name, [&](const std::string& path) -> Result<std::unique_ptr<File>> {
        const FileNames names{std::string(dos_name), ShownPath(path)};
        auto file = OpenHostFileToRead(path, names);
        if (!file)
          return OnFile(file.failure(), names.dos_name, names.host_path);
        return file;
      });
}

Result<std::unique_ptr<File>> HostFileSystem::OpenForWriting(
    std::string_view dos_name, WriteMode mode) const {
  return WithFilePath(dos_name, [&](const std::string& path) {
    const FileNames names{std::string(dos_name), ShownPath(path)};
    Result<std::unique_ptr<File>> file =
        OpenHostFileToWrite(looks_, path, names, mode);
    if (!file) {
      return Result<std::unique_ptr<File>>(
          OnFile(RefusedByDirectory(file.failure(), dos_name, path, mode),
                 names.dos_name, names.host_path));
    }
    return file;
  });
}

Status HostFileSystem::Delete(std::string_view dos_name) const {
  return WithFilePath(dos_name, [&](const std::string& path) -> Status {
    if (Status removed = RemoveHostFile(path); !removed)
      return OnFile(removed.failure(), dos_name, ShownPath(path));
    return {};
  });
}

Result<HostEntry> HostFileSystem::Entry(std::string_view dos_name) const {
  Result<std::string> path =
      ResolveDosName(dos_name, env_, current_dir_, looks_);
  if (!path) return path.failure();
  HostEntry entry{ShownPath(*path)};
  Result<HostEntry> found = HostEntryAt(*path, entry);
  if (!found) return OnFile(found.failure(), dos_name, entry.host_path);
  return found;
}

}  // namespace vexo
