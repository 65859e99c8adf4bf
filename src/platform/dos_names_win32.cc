// DOS names on Windows. The disk itself ignores the case of letters, so a
// name finds its entry as spelled, and the entry's own spelling is taken
// from the disk. Where Windows's rules for names differ from the POSIX
// host's, the name follows Windows as DOS did: a component's trailing
// blanks and dots are no part of it ("VEXO.CFG " is "VEXO.CFG"), and the
// device names (CON, PRN, AUX, NUL, COM1-COM9, LPT1-LPT9, with any
// extension) name the device in every directory.
#include <algorithm>
#include <array>
#include <utility>
#include <vector>

#include "platform/ascii.h"
#include "platform/dos_names.h"
#include "platform/file_win32.h"

namespace vexo {
namespace {

struct Entry {
  bool exists = false;
  bool directory = false;
  // Its name as the disk spells it; empty where there is none.
  std::string spelling;
};

// The device a component names, upper-cased ("NUL"); empty for a name of a
// file. As on DOS, the extension does not matter ("NUL.TXT" is NUL).
std::string DeviceName(std::string_view component) {
  static constexpr std::array<std::string_view, 4> kDevices = {"CON", "PRN",
                                                               "AUX", "NUL"};
  std::string base = AsciiUpper(component.substr(0, component.find('.')));
  while (!base.empty() && base.back() == ' ') base.pop_back();
  if (std::find(kDevices.begin(), kDevices.end(), base) != kDevices.end())
    return base;
  if (base.size() == 4 &&
      (base.starts_with("COM") || base.starts_with("LPT")) && base[3] >= '1' &&
      base[3] <= '9') {
    return base;
  }
  return {};
}

// The component without the trailing blanks and dots that Windows, as DOS,
// drops from a name.
std::string_view Trimmed(std::string_view component) {
  while (!component.empty() &&
         (component.back() == ' ' || component.back() == '.')) {
    component.remove_suffix(1);
  }
  return component;
}

Failure LookFailed(DWORD error, const std::string& path) {
  Failure failed = FailureFromWin32(error);
  failed.host_path = ShownPath(path);
  return failed;
}

// What the disk has at `path`, with the entry's own spelling.
Result<Entry> LookAt(const LookupCalls& looks, const std::string& path) {
  const std::wstring wide = WidePath(path);
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!looks.get_attributes(wide.c_str(), GetFileExInfoStandard, &data)) {
    const DWORD error = ::GetLastError();
    if (NoSuchEntry(error)) return Entry{};
    return LookFailed(error, path);
  }
  Entry entry;
  entry.exists = true;
  entry.directory = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  WIN32_FIND_DATAW found{};
  const HANDLE find = looks.find_first(wide.c_str(), &found);
  if (find != INVALID_HANDLE_VALUE) {
    entry.spelling = WideToUtf8(found.cFileName);
    ::FindClose(find);
  }
  return entry;
}

std::string Join(const std::string& dir, std::string_view name) {
  if (dir.empty()) return std::string(name);
  if (dir.back() == '\\' || dir.back() == '/') return dir + std::string(name);
  return dir + "\\" + std::string(name);
}

// A missing path: the name's directories up to `path`, the rest as spelled.
Failure MissingPath(std::string_view dos_name, std::string path,
                    const std::vector<std::string_view>& rest) {
  for (std::string_view part : rest) path = Join(path, DosNameToUtf8(part));
  Failure missing = FailureFromWin32(ERROR_PATH_NOT_FOUND);
  missing.kind = FailureKind::PathNotFound;
  return OnFile(std::move(missing), dos_name, ShownPath(path));
}

// The directory a drive letter names: the folder VEXO_DRIVE_<letter> names
// (DOSBox-X mounts a drive from a folder), else the Windows drive of that
// letter.
std::string DriveDirectory(char letter, const Environment& env) {
  const std::string variable = std::string("VEXO_DRIVE_") + letter;
  if (auto drive = env.Get(variable); drive && !drive->empty()) return *drive;
  return std::string(1, letter) + ":\\";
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
  if (std::any_of(parts.begin(), parts.end(), IsBadComponent))
    return BadDosName(dos_name);
  ResolvedName resolved;
  std::string& path = resolved.path;
  if (name->drive != 0) {
    path = DriveDirectory(name->drive, env);
    if (const std::string* found = known ? known->Find(path) : nullptr;
        found != nullptr && *found == path) {
      resolved.known = true;
    } else if (Result<Entry> root = LookAt(looks, path); !root) {
      return OnFile(root.failure(), dos_name, {});
    } else if (!root->directory) {
      return MissingPath(dos_name, path, parts);
    } else if (known != nullptr) {
      known->Add(path, path);
    }
    resolved.end = End::Directory;
  } else if (name->from_root) {
    path = "\\";
  } else {
    path = current_dir;
  }

  std::vector<std::size_t> before;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const bool last = i + 1 == parts.size();
    const bool dots = parts[i] == "." || parts[i] == "..";
    if (name->drive != 0 && dots) {
      if (parts[i] == ".." && !before.empty()) {
        path.resize(before.back());
        before.pop_back();
      }
      continue;
    }
    const std::string_view part = dots ? parts[i] : Trimmed(parts[i]);
    if (part.empty()) return BadDosName(dos_name);
    if (const std::string device = DeviceName(part); !device.empty()) {
      // A device is no directory: a name that goes on below it has no path.
      if (!last)
        return MissingPath(dos_name, path, {parts.begin() + i, parts.end()});
      path = DevicePath(device);
      resolved.end = End::NoDirectory;
      return resolved;
    }
    if (name->drive != 0) before.push_back(path.size());
    std::string spelled = Join(path, DosNameToUtf8(part));
    if (const std::string* found =
            known != nullptr && !last ? known->Find(spelled) : nullptr) {
      path = *found;
      resolved.known = true;
      resolved.end = End::Directory;
      continue;
    }
    Result<Entry> entry = LookAt(looks, spelled);
    if (!entry) return OnFile(entry.failure(), dos_name, {});
    std::string key = last || known == nullptr ? std::string() : spelled;
    if (!entry->exists) {
      if (!last)
        return MissingPath(dos_name, path, {parts.begin() + i, parts.end()});
      path = std::move(spelled);  // a file yet to be created keeps its spelling
      resolved.end = End::NoDirectory;
      continue;
    }
    path = dots || entry->spelling.empty() ? std::move(spelled)
                                           : Join(path, entry->spelling);
    if (last) {
      resolved.end = entry->directory ? End::Directory : End::NoDirectory;
    } else if (!entry->directory) {
      return MissingPath(dos_name, path, {parts.begin() + i + 1, parts.end()});
    } else {
      if (known != nullptr) known->Add(std::move(key), path);
      resolved.end = End::Directory;
    }
  }
  return resolved;
}

}  // namespace vexo
