// src/platform/dos_names.h: DOS file names and the host paths they name.
//
// Every name the program uses is a DOS name ("C:\RG\SYSOP.LOG",
// ".\VEXO.CFG", "VEXO.LOG"): "\" and "/" both separate directories; "X:" at
// the start is the host directory in VEXO_DRIVE_X (no such variable: "Path
// not found"); a leading separator starts at the host root; anything else
// is relative to the current directory. On a drive, "." stays and ".."
// goes back one directory, but never above the drive's root, as on DOS; in
// other names both are the host's own. A component that does not exist as
// spelled is matched without regard to the case of ASCII letters; a file
// yet to be created keeps the spelling given.
//
// On Windows (dos_names_win32.cc) a drive without its variable is the
// machine's drive of that letter, a component's trailing blanks and dots
// are no part of it, and the device names (NUL, CON, COM1, ...) are
// devices in every directory, as on DOS.
#pragma once
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/environment.h"
#include "platform/result.h"

namespace vexo {

// A DOS name taken apart, before any host looks at it. The views point
// into the name.
struct DosNameParts {
  char drive = 0;          // 'A' to 'Z' for a name that starts "X:", else 0
  bool from_root = false;  // no drive, and a separator first
  // The directories and the file, in order; doubled separators give no
  // empty component.
  std::vector<std::string_view> components;
};

// Fails with "Bad file name" for an empty name and for "X:" where X is no
// letter.
Result<DosNameParts> SplitDosName(std::string_view dos_name);

// True for a component DOS refuses in a name: one holding a control byte or
// one of " * ? < > | :.
bool IsBadComponent(std::string_view component);

// "Bad file name" for `dos_name`, a name DOS refuses.
Failure BadDosName(std::string_view dos_name);

// The directories that earlier resolves found, so that a program which
// opens many files in a few directories looks at each directory once: the
// host path as a name spelled it, with the host path of the directory it
// came to (the same, or one whose name differs in the case of letters).
// Only directories go in, never files: a run makes and removes files, but
// no directory.
class KnownDirectories {
 public:
  // The directory found for `spelled`, or null.
  const std::string* Find(const std::string& spelled) const;
  void Add(std::string spelled, std::string found);
  void Clear() { found_.clear(); }
  bool empty() const { return found_.empty(); }

 private:
  std::unordered_map<std::string, std::string> found_;
};

// The calls by which the host's names and directories are looked at, in
// the host's own terms (platform/file_posix.h on POSIX hosts): the resolve
// of a DOS name and the look at a file to be replaced go through them, so
// that a test can give its own, which fail one look below the FileSystem
// interface as a failing disk would.
struct LookupCalls;
// The host's own calls.
const LookupCalls& HostLookupCalls();

// A DOS name's host path and what a resolve learnt of it on the way.
struct ResolvedName {
  std::string path;
  // Whether `path` names a directory (links followed), where the resolve
  // found out; else the caller must look.
  enum class End { Unknown, Directory, NoDirectory } end = End::Unknown;
  // A directory of the name came from KnownDirectories, not from the host.
  bool known = false;
};

// The host path of `dos_name`, relative names starting in `current_dir`.
// Fails with "Bad file name" for a name DOS would refuse and "Path not
// found" for a missing drive, a drive whose directory is gone, or a
// directory of the name that is missing or is a file. The file itself need
// not exist. A failure carries `dos_name`, the host path as far as the
// name came (the rest as spelled), and why.
// The host is looked at through `looks`.
Result<std::string> ResolveDosName(
    std::string_view dos_name, const Environment& env,
    const std::string& current_dir,
    const LookupCalls& looks = HostLookupCalls());

// As above, looking at each entry of the host once. With `known`, the
// directories found there are not looked at again and those found now are
// added.
Result<ResolvedName> ResolveDosName(
    std::string_view dos_name, const Environment& env,
    const std::string& current_dir, KnownDirectories* known,
    const LookupCalls& looks = HostLookupCalls());

}  // namespace vexo
