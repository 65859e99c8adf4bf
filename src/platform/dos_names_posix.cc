#include "platform/dos_names.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <utility>
#include <vector>

#include "platform/ascii.h"
#include "platform/file_posix.h"

namespace vexo {
namespace {

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return AsciiUpper(x) == AsciiUpper(y);
         });
}

bool Exists(const std::string& path) {
  struct stat st {};
  return lstat(path.c_str(), &st) == 0;
}

std::string Join(const std::string& dir, std::string_view name) {
  if (dir.empty()) return std::string(name);
  if (dir.back() == '/') return dir + std::string(name);
  return dir + "/" + std::string(name);
}

// The entry of `dir` spelled as `name` but for the case of ASCII letters;
// empty when there is none. Several such entries: the first in byte order,
// so that the choice does not depend on the directory's order.
std::string MatchIgnoringCase(const std::string& dir, std::string_view name) {
  DIR* d = opendir(dir.empty() ? "." : dir.c_str());
  if (d == nullptr) return {};
  std::vector<std::string> found;
  while (dirent* e = readdir(d)) {
    if (EqualsIgnoringCase(e->d_name, name)) found.emplace_back(e->d_name);
  }
  closedir(d);
  if (found.empty()) return {};
  return *std::min_element(found.begin(), found.end());
}

// A missing path: the name's directories up to `path`, one that is not
// there or is no directory (the host's words for which are those of
// `error`), and the rest of the name as spelled after it.
Failure MissingPath(std::string_view dos_name, std::string path,
                    const std::vector<std::string_view>& rest, int error) {
  for (std::string_view part : rest) path = Join(path, part);
  Failure missing = FailureFromErrno(error);
  missing.kind = FailureKind::PathNotFound;
  return OnFile(std::move(missing), dos_name, ShownPath(path));
}

// The errno value that tells why `path` is no directory.
int NoDirectoryError(const std::string& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) return errno;
  return ENOTDIR;
}

}  // namespace

Result<std::string> ResolveDosName(std::string_view dos_name,
                                   const Environment& env,
                                   const std::string& current_dir) {
  Result<DosNameParts> name = SplitDosName(dos_name);
  if (!name) return name.failure();
  const std::vector<std::string_view>& parts = name->components;
  std::string path;
  if (name->drive != 0) {
    const std::string variable = std::string("VEXO_DRIVE_") + name->drive;
    auto drive = env.Get(variable);
    if (!drive || drive->empty()) {
      return Failure{.kind = FailureKind::PathNotFound,
                     .dos_name = std::string(dos_name),
                     .reason = std::string("drive ") + name->drive +
                               ": is not mapped: set " + variable};
    }
    path = *drive;
    // The drive's directory is the first directory of the name: when it is
    // gone, the path is missing, not just the file.
    if (!IsDirectory(path))
      return MissingPath(dos_name, path, parts, NoDirectoryError(path));
  } else if (name->from_root) {
    path = "/";
  } else {
    path = current_dir;
  }

  if (std::any_of(parts.begin(), parts.end(), IsBadComponent))
    return BadDosName(dos_name);
  // Where the path stood before each directory of a drive's name, so that
  // ".." on a drive goes back one directory and never above the drive's
  // root, as on DOS. Names without a drive climb as the host's names do.
  std::vector<std::size_t> before;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const bool last = i + 1 == parts.size();
    if (name->drive != 0 && (parts[i] == "." || parts[i] == "..")) {
      if (parts[i] == ".." && !before.empty()) {
        path.resize(before.back());
        before.pop_back();
      }
      continue;
    }
    if (name->drive != 0) before.push_back(path.size());
    std::string spelled = Join(path, parts[i]);
    if (parts[i] == "." || parts[i] == ".." || Exists(spelled)) {
      path = std::move(spelled);
    } else if (std::string match = MatchIgnoringCase(path, parts[i]);
               !match.empty()) {
      path = Join(path, match);
    } else if (last) {
      path = std::move(spelled);  // a file yet to be created keeps its spelling
    } else {
      return MissingPath(dos_name, path, {parts.begin() + i, parts.end()},
                         ENOENT);
    }
    if (!last && !IsDirectory(path)) {
      return MissingPath(dos_name, path, {parts.begin() + i + 1, parts.end()},
                         NoDirectoryError(path));
    }
  }
  return path;
}

}  // namespace vexo
