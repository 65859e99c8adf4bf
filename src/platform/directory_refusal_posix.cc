#include "platform/directory_refusal.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "platform/file_posix.h"

namespace vexo {
namespace {

// Whether opening `path` as `mode` had to make a new entry in its
// directory: a missing file always; a plain file that is replaced, through
// its new file beside it. A link is left alone: its file may stand in
// another directory.
bool NeededNewEntry(const std::string& path, WriteMode mode) {
  struct stat st {};
  if (lstat(path.c_str(), &st) != 0) return errno == ENOENT;
  return S_ISREG(st.st_mode) && Replaces(mode);
}

// The directory part of a DOS name, its last separator kept ("C:\RG\MISC\");
// "." for a name in the current directory.
std::string DosDirectory(std::string_view dos_name) {
  const std::size_t end = dos_name.find_last_of("\\/:");
  if (end == std::string_view::npos) return ".";
  return std::string(dos_name.substr(0, end + 1));
}

}  // namespace

Failure RefusedByDirectory(Failure failure, std::string_view dos_name,
                           const std::string& path, WriteMode mode) {
  if (failure.kind != FailureKind::AccessError) return failure;
  std::string directory = std::filesystem::path(path).parent_path().string();
  if (directory.empty()) directory = ".";
  if (::access(directory.c_str(), W_OK) == 0) return failure;
  const int refusal = errno;
  if (!NeededNewEntry(path, mode)) return failure;
  const std::size_t base = dos_name.find_last_of("\\/:");
  const std::string_view file =
      base == std::string_view::npos ? dos_name : dos_name.substr(base + 1);
  failure.reason = FailureFromErrno(refusal).reason +
                   ": no new file may be made in this directory (for " +
                   std::string(file) + ")";
  failure.dos_name = DosDirectory(dos_name);
  failure.host_path = ShownPath(directory);
  return failure;
}

}  // namespace vexo
