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

}  // namespace

Result<std::string> ResolveDosName(std::string_view dos_name,
                                   const Environment& env,
                                   const std::string& current_dir,
                                   const LookupCalls& looks) {
  Result<ResolvedName> name = ResolveDosName(dos_name, env, current_dir,
                                             /*known=*/nullptr, looks);
  if (!name) return name.failure();
  return std::move(name->path);
}

Result<ResolvedName> ResolveDosName(std::string_view dos_name,
                                    const Environment& env,
                                    const std::string& current_dir,
                                    KnownDirectories* known,
                                    const LookupCalls& looks) {
  using End = ResolvedName::End;
  Result<DosNameParts> name = SplitDosName(dos_name);
  if (!name) return name.failure();
  const std::vector<std::string_view>& parts = name->components;
  ResolvedName resolved;
  std::string& path = resolved.path;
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
    // gone, the path is missing, not just the file. Known only as spelled:
    // a directory found for another spelling is not the drive's.
    if (const std::string* found = known ? known->Find(path) : nullptr;
        found != nullptr && *found == path) {
      resolved.known = true;
    } else if (Result<Entry> root = StatEntry(looks, path); !root) {
      return OnFile(root.failure(), dos_name, {});
    } else if (!root->directory) {
      return MissingPath(dos_name, path, parts, root->error);
    } else if (known != nullptr) {
      known->Add(path, path);
    }
    resolved.end = End::Directory;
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
      continue;  // the path stays a directory of the name, found before
    }
    if (name->drive != 0) before.push_back(path.size());
    std::string spelled = Join(path, parts[i]);
    // Only the name's directories can be known; its end, which may be a
    // file made or removed since, is looked at each time.
    if (const std::string* found =
            known != nullptr && !last ? known->Find(spelled) : nullptr) {
      path = *found;
      resolved.known = true;
      resolved.end = End::Directory;
      continue;
    }
    const bool dots = parts[i] == "." || parts[i] == "..";
    Result<Entry> entry =
        dots ? StatEntry(looks, spelled) : LookAt(looks, spelled);
    if (!entry) return OnFile(entry.failure(), dos_name, {});
    std::string key = last || known == nullptr ? std::string() : spelled;
    if (dots || entry->exists) {
      path = std::move(spelled);
    } else if (Result<std::string> match =
                   MatchIgnoringCase(looks, path, parts[i]);
               !match) {
      return OnFile(match.failure(), dos_name, {});
    } else if (!match->empty()) {
      path = Join(path, *match);
      entry = StatEntry(looks, path);
      if (!entry) return OnFile(entry.failure(), dos_name, {});
    } else if (last) {
      path = std::move(spelled);  // a file yet to be created keeps its spelling
    } else {
      return MissingPath(dos_name, path, {parts.begin() + i, parts.end()},
                         ENOENT);
    }
    if (last) {
      resolved.end = entry->directory ? End::Directory : End::NoDirectory;
    } else if (!entry->directory) {
      return MissingPath(dos_name, path, {parts.begin() + i + 1, parts.end()},
                         entry->error);
    } else {
      if (known != nullptr) known->Add(std::move(key), path);
      resolved.end = End::Directory;
    }
  }
  return resolved;
}

}  // namespace vexo
