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

}  // namespace

Failure RefusedByDirectory(Failure failure, std::string_view dos_name,
                           const std::string& path, WriteMode mode) {
  if (failure.kind != FailureKind::AccessError) return failure;
  std::string directory = std::filesystem::path(path).parent_path().string();
  if (directory.empty()) directory = ".";
  if (::access(directory.c_str(), W_OK) == 0) return failure;
  const int refusal = errno;
  if (!NeededNewEntry(path, mode)) return failure;
  return NamedByDirectory(std::move(failure), dos_name,
                          FailureFromErrno(refusal).reason,
                          ShownPath(directory));
}

}  // namespace vexo
