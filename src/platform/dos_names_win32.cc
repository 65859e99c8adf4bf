// DOS names on Windows. The disk itself ignores the case of letters, so a
// name finds its entry as spelled, and the entry's own spelling is taken
// from the disk. Where Windows's rules for names differ from the POSIX
// host's, the name follows Windows as DOS did: a component's trailing
// blanks and dots are no part of it ("VEXO.CFG " is "VEXO.CFG"), and the
// device names (CON, PRN, AUX, NUL, COM1-COM9, LPT1-LPT9, with any
// extension) name the device in every directory.
#include "platform/dos_names.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

#include "platform/ascii.h"
#include "platform/dos_names_host.h"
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

bool Dots(std::string_view component) {
  return component == "." || component == "..";
}

FoundEntry Found(std::string path, const Entry& entry) {
  FoundEntry found{.path = std::move(path),
                   .exists = entry.exists,
                   .directory = entry.directory};
  found.no_directory = FailureFromWin32(ERROR_PATH_NOT_FOUND);
  return found;
}

}  // namespace

// The folder VEXO_DRIVE_<letter> names (DOSBox-X mounts a drive from a
// folder), else the Windows drive of that letter. A folder named with `/`
// is shown with Windows's `\\`, as every other host path is.
Result<std::string> DriveDirectory(char letter, const Environment& env) {
  const std::string variable = std::string("VEXO_DRIVE_") + letter;
  if (auto drive = env.Get(variable); drive && !drive->empty()) {
    std::replace(drive->begin(), drive->end(), '/', '\\');
    return *drive;
  }
  return std::string(1, letter) + ":\\";
}

std::string RootDirectory() { return "\\"; }

std::string JoinComponent(const std::string& dir, std::string_view component) {
  return Join(dir,
              DosNameToUtf8(Dots(component) ? component : Trimmed(component)));
}

Result<FoundEntry> LookAtPath(const LookupCalls& looks,
                              const std::string& path) {
  Result<Entry> entry = LookAt(looks, path);
  if (!entry) return entry.failure();
  return Found(path, *entry);
}

Result<FoundEntry> FindComponent(const LookupCalls& looks,
                                 const std::string& dir,
                                 std::string_view component) {
  const bool dots = Dots(component);
  if (!dots && Trimmed(component).empty()) {
    return Failure{.kind = FailureKind::BadFileName,
                   .reason = "not a name DOS allows"};
  }
  if (const std::string device = dots ? "" : DeviceName(Trimmed(component));
      !device.empty()) {
    Entry device_entry;
    device_entry.exists = true;
    return Found(DevicePath(device), device_entry);
  }
  std::string spelled = JoinComponent(dir, component);
  Result<Entry> entry = LookAt(looks, spelled);
  if (!entry) return entry.failure();
  if (!entry->exists || dots || entry->spelling.empty())
    return Found(std::move(spelled), *entry);
  return Found(Join(dir, entry->spelling), *entry);
}

}  // namespace vexo
