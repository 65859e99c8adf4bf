// Names on a POSIX host: the disk keeps the case of letters apart, so a
// component not there as spelled is matched in its directory.
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <utility>
#include <vector>

#include "platform/ascii.h"
#include "platform/dos_names_host.h"
#include "platform/file_posix.h"

namespace vexo {
namespace {

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return AsciiUpper(x) == AsciiUpper(y);
         });
}

// What the host has at a path: whether there is an entry of that name (a
// symbolic link counts, wherever it leads) and whether it is a directory,
// links followed. Each entry of a name is looked at once, for both.
struct Entry {
  bool exists = false;
  bool directory = false;
  int error = 0;  // why it is no directory: stat's errno, or ENOTDIR
};

// A look at `path` that failed for another reason than a missing entry:
// the failure of the operation the name was resolved for.
Failure LookFailed(const std::string& path) {
  Failure failed = LastFailure();
  failed.host_path = ShownPath(path);
  return failed;
}

// The entry as stat(2) sees it: a link that leads nowhere, or round in a
// loop (ELOOP), counts as none.
Result<Entry> StatEntry(const LookupCalls& looks, const std::string& path) {
  struct stat st {};
  if (looks.stat_path(path.c_str(), &st) != 0) {
    if (!NoSuchEntry(errno) && errno != ELOOP) return LookFailed(path);
    return Entry{.error = errno};
  }
  const bool directory = S_ISDIR(st.st_mode);
  return Entry{
      .exists = true, .directory = directory, .error = directory ? 0 : ENOTDIR};
}

// One stat(2) for an entry that is there; lstat(2) only where stat fails,
// to tell a link that leads nowhere from no entry at all.
Result<Entry> LookAt(const LookupCalls& looks, const std::string& path) {
  Result<Entry> entry = StatEntry(looks, path);
  if (entry && !entry->exists) {
    struct stat st {};
    if (looks.lstat_path(path.c_str(), &st) == 0) {
      entry->exists = true;
    } else if (!NoSuchEntry(errno)) {
      return LookFailed(path);
    }
  }
  return entry;
}

std::string Join(const std::string& dir, std::string_view name) {
  if (dir.empty()) return std::string(name);
  if (dir.back() == '/') return dir + std::string(name);
  return dir + "/" + std::string(name);
}

// The entry of `dir` spelled as `name` but for the case of ASCII letters;
// empty when there is none. Several such entries: the first in byte order,
// so that the choice does not depend on the directory's order. A directory
// that cannot be read is a failure, not one without the entry.
Result<std::string> MatchIgnoringCase(const LookupCalls& looks,
                                      const std::string& dir,
                                      std::string_view name) {
  const std::string shown = dir.empty() ? "." : dir;
  DIR* d = looks.open_dir(shown.c_str());
  if (d == nullptr) {
    if (NoSuchEntry(errno)) return std::string();
    return LookFailed(shown);
  }
  std::vector<std::string> found;
  for (;;) {
    errno = 0;
    dirent* e = looks.read_dir(d);
    if (e == nullptr) break;
    if (EqualsIgnoringCase(e->d_name, name)) found.emplace_back(e->d_name);
  }
  const int error = errno;
  closedir(d);
  if (error != 0) {
    errno = error;
    return LookFailed(shown);
  }
  if (found.empty()) return std::string();
  return *std::min_element(found.begin(), found.end());
}

// The entry at `path` as the walk takes it.
FoundEntry Found(std::string path, const Entry& entry) {
  FoundEntry found{.path = std::move(path),
                   .exists = entry.exists,
                   .directory = entry.directory};
  found.no_directory = FailureFromErrno(entry.error);
  return found;
}

}  // namespace

Result<std::string> DriveDirectory(char letter, const Environment& env) {
  const std::string variable = std::string("VEXO_DRIVE_") + letter;
  auto drive = env.Get(variable);
  if (!drive || drive->empty()) {
    return Failure{.kind = FailureKind::PathNotFound,
                   .reason = std::string("drive ") + letter +
                             ": is not mapped: set " + variable};
  }
  return *drive;
}

std::string RootDirectory() { return "/"; }

std::string JoinComponent(const std::string& dir, std::string_view component) {
  return Join(dir, component);
}

Result<FoundEntry> LookAtPath(const LookupCalls& looks,
                              const std::string& path) {
  Result<Entry> entry = StatEntry(looks, path);
  if (!entry) return entry.failure();
  return Found(path, *entry);
}

Result<FoundEntry> FindComponent(const LookupCalls& looks,
                                 const std::string& dir,
                                 std::string_view component) {
  std::string spelled = Join(dir, component);
  const bool dots = component == "." || component == "..";
  Result<Entry> entry =
      dots ? StatEntry(looks, spelled) : LookAt(looks, spelled);
  if (!entry) return entry.failure();
  if (dots || entry->exists) return Found(std::move(spelled), *entry);
  Result<std::string> match = MatchIgnoringCase(looks, dir, component);
  if (!match) return match.failure();
  if (match->empty()) return Found(std::move(spelled), Entry{.error = ENOENT});
  std::string path = Join(dir, *match);
  entry = StatEntry(looks, path);
  if (!entry) return entry.failure();
  entry->exists = true;
  return Found(std::move(path), *entry);
}

}  // namespace vexo
