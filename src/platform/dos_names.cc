#include "platform/dos_names.h"

#include <algorithm>
#include <cstring>
#include <span>
#include <utility>

#include "platform/ascii.h"
#include "platform/dos_names_host.h"
#include "platform/host_files.h"

namespace vexo {
namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

}  // namespace

Failure BadDosName(std::string_view dos_name) {
  return {.kind = FailureKind::BadFileName,
          .dos_name = std::string(dos_name),
          .reason = dos_name.empty() ? "no name" : "not a name DOS allows"};
}

Result<DosNameParts> SplitDosName(std::string_view dos_name) {
  if (dos_name.empty()) return BadDosName(dos_name);
  DosNameParts parts;
  std::string_view rest = dos_name;
  if (rest.size() >= 2 && rest[1] == ':') {
    const char letter = AsciiUpper(rest[0]);
    if (letter < 'A' || letter > 'Z') return BadDosName(dos_name);
    parts.drive = letter;
    rest.remove_prefix(2);
  } else {
    parts.from_root = IsSeparator(rest.front());
  }
  while (!rest.empty()) {
    while (!rest.empty() && IsSeparator(rest.front())) rest.remove_prefix(1);
    std::size_t n = 0;
    while (n < rest.size() && !IsSeparator(rest[n])) ++n;
    if (n > 0) parts.components.push_back(rest.substr(0, n));
    rest.remove_prefix(n);
  }
  return parts;
}

const std::string* KnownDirectories::Find(const std::string& spelled) const {
  auto found = found_.find(spelled);
  return found == found_.end() ? nullptr : &found->second;
}

void KnownDirectories::Add(std::string spelled, std::string found) {
  found_.insert_or_assign(std::move(spelled), std::move(found));
}

bool IsBadComponent(std::string_view component) {
  return std::any_of(component.begin(), component.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte < 32 || std::strchr("\"*?<>|:", byte) != nullptr;
  });
}

namespace {

// A missing path: the name's directories up to `path`, one that is not
// there or is no directory (for the reason `why` gives), and the rest of
// the name as spelled after it.
Failure MissingPath(std::string_view dos_name, std::string path,
                    std::span<const std::string_view> rest, Failure why) {
  for (std::string_view part : rest) path = JoinComponent(path, part);
  why.kind = FailureKind::PathNotFound;
  return OnFile(std::move(why), dos_name, ShownPath(path));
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
    Result<std::string> drive = DriveDirectory(name->drive, env);
    if (!drive) return OnFile(drive.failure(), dos_name, {});
    path = std::move(*drive);
    // The drive's directory is the first directory of the name: when it is
    // gone, the path is missing, not just the file. Known only as spelled:
    // a directory found for another spelling is not the drive's.
    if (const std::string* found = known ? known->Find(path) : nullptr;
        found != nullptr && *found == path) {
      resolved.known = true;
    } else if (Result<FoundEntry> root = LookAtPath(looks, path); !root) {
      return OnFile(root.failure(), dos_name, {});
    } else if (!root->directory) {
      return MissingPath(dos_name, path, parts, root->no_directory);
    } else if (known != nullptr) {
      known->Add(path, path);
    }
    resolved.end = End::Directory;
  } else if (name->from_root) {
    path = RootDirectory();
  } else {
    path = current_dir;
  }

  if (std::any_of(parts.begin(), parts.end(), IsBadComponent))
    return BadDosName(dos_name);
  // Where the path stood before each directory of a drive's name, so that
  // ".." on a drive goes back one directory and never above the drive's
  // root, as on DOS. Names without a drive climb as the host's names do.
  std::vector<std::size_t> before;
  const std::span<const std::string_view> all(parts);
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
    // Only the name's directories can be known; its end, which may be a
    // file made or removed since, is looked at each time.
    std::string key = last || known == nullptr ? std::string()
                                               : JoinComponent(path, parts[i]);
    if (const std::string* found = key.empty() ? nullptr : known->Find(key)) {
      path = *found;
      resolved.known = true;
      resolved.end = End::Directory;
      continue;
    }
    Result<FoundEntry> entry = FindComponent(looks, path, parts[i]);
    if (!entry) return OnFile(entry.failure(), dos_name, {});
    if (!entry->exists && !last)
      return MissingPath(dos_name, entry->path, all.subspan(i + 1),
                         entry->no_directory);
    path = std::move(entry->path);  // a file yet to be made keeps its spelling
    if (last) {
      resolved.end = entry->directory ? End::Directory : End::NoDirectory;
    } else if (!entry->directory) {
      return MissingPath(dos_name, path, all.subspan(i + 1),
                         entry->no_directory);
    } else {
      if (known != nullptr) known->Add(std::move(key), path);
      resolved.end = End::Directory;
    }
  }
  return resolved;
}

}  // namespace vexo
