#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/file_win32.h"
// After windows.h, which file_win32.h includes lean.
#include <aclapi.h>
#include <sddl.h>

#include "platform/host_files.h"

namespace vexo {
namespace {

// The mode a file is written in when nothing is replaced. A file made or
// emptied is opened and cut, not made anew, so that it keeps its
// attributes (a hidden file stays one) and its access list.
struct InPlace {
  DWORD access;
  bool append, empty;
};

InPlace InPlaceMode(WriteMode mode) {
  switch (mode) {
    case WriteMode::Create:
    case WriteMode::Replace:
    case WriteMode::ReplacePrivate:
      return {GENERIC_WRITE, false, true};
    case WriteMode::Append:
      // Read too: the end-of-file mark is looked for before the first line.
      return {GENERIC_READ | GENERIC_WRITE, true, false};
    case WriteMode::Record:
      return {GENERIC_WRITE, false, false};
  }
  return {GENERIC_WRITE, false, false};
}

// A file that holds a password is new with an access list of its own: its
// owner and SYSTEM (the backup, the indexer) may use it, no one else, and
// nothing is inherited from the directory.
class PrivateAccess {
 public:
  PrivateAccess() {
    HANDLE token = nullptr;
    if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token)) return;
    DWORD size = 0;
    ::GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    std::vector<unsigned char> user(size);
    wchar_t* sid = nullptr;
    if (size > 0 &&
        ::GetTokenInformation(token, TokenUser, user.data(), size, &size) &&
        ::ConvertSidToStringSidW(
            reinterpret_cast<TOKEN_USER*>(user.data())->User.Sid, &sid)) {
      const std::wstring text =
          std::wstring(L"D:P(A;;FA;;;") + sid + L")(A;;FA;;;SY)";
      ::LocalFree(sid);
      ::ConvertStringSecurityDescriptorToSecurityDescriptorW(
          text.c_str(), SDDL_REVISION_1, &descriptor_, nullptr);
    }
    ::CloseHandle(token);
  }
  ~PrivateAccess() {
    if (descriptor_ != nullptr) ::LocalFree(descriptor_);
  }
  PrivateAccess(const PrivateAccess&) = delete;
  PrivateAccess& operator=(const PrivateAccess&) = delete;

  // The attributes to make the file with; null where the access list could
  // not be built.
  SECURITY_ATTRIBUTES* attributes() {
    if (descriptor_ == nullptr) return nullptr;
    attributes_ = {sizeof attributes_, descriptor_, FALSE};
    return &attributes_;
  }

  // Gives the file at `path`, made without it, the same access list.
  Status Give(const std::string& path) const {
    if (descriptor_ == nullptr) return {};
    if (!::SetFileSecurityW(
            WidePath(path).c_str(),
            DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION,
            descriptor_)) {
      return LastFailure();
    }
    return {};
  }

 private:
  PSECURITY_DESCRIPTOR descriptor_ = nullptr;
  SECURITY_ATTRIBUTES attributes_{};
};

bool Private(WriteMode mode) {
  return mode == WriteMode::Record || mode == WriteMode::ReplacePrivate;
}

// The file a replacement takes the place of, as it was looked at.
struct Target {
  std::string path;
  bool exists = false;
  bool device = false;
  DWORD links = 1;
  bool readable = false;
};

Result<Target> LookAtTarget(const LookupCalls& looks, const std::string& path) {
  Target target{.path = path};
  if (IsDevicePath(path)) {
    target.exists = target.device = true;
    return target;
  }
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!looks.get_attributes(WidePath(path).c_str(), GetFileExInfoStandard,
                            &data)) {
    const DWORD error = ::GetLastError();
    if (NoSuchEntry(error)) return target;
    // A file that cannot be looked at must not be replaced by one of other
    // access.
    return FailureFromWin32(error);
  }
  target.exists = true;
  if (Result<HANDLE> handle = OpenHandle(path, GENERIC_READ, OPEN_EXISTING)) {
    target.readable = true;
    BY_HANDLE_FILE_INFORMATION info{};
    if (::GetFileInformationByHandle(*handle, &info))
      target.links = info.nNumberOfLinks;
    ::CloseHandle(*handle);
  }
  return target;
}

// Copies the whole of the file `from` to the handle `to`.
Status CopyInto(const std::string& from, WinFile& to) {
  Result<HANDLE> handle = OpenHandle(from, GENERIC_READ, OPEN_EXISTING);
  if (!handle) return handle.failure();
  WinFile in(*handle, {});
  char buffer[16 * 1024];
  for (;;) {
    Result<std::size_t> n = in.Read(buffer, sizeof buffer);
    if (!n) return n.failure();
    if (*n == 0) return {};
    if (Status written = to.Write(std::string_view(buffer, *n)); !written)
      return written;
  }
}

// Whether the disk of `file` keeps access lists (a FAT or exFAT disk, a
// board on a USB stick, keeps none).
bool KeepsAccessLists(HANDLE file) {
  DWORD flags = 0;
  return ::GetVolumeInformationByHandleW(file, nullptr, 0, nullptr, nullptr,
                                         &flags, nullptr, 0) &&
         (flags & FILE_PERSISTENT_ACLS) != 0;
}

// Gives the file at `to` the access list of the file at `from`, so that
// whoever could use the old file (the board, the sysop) can use the new.
Status CopyAccess(const std::string& from, const std::string& to) {
  const std::wstring wide_from = WidePath(from);
  DWORD size = 0;
  ::GetFileSecurityW(wide_from.c_str(), DACL_SECURITY_INFORMATION, nullptr, 0,
                     &size);
  if (size == 0) return LastFailure();
  std::vector<unsigned char> descriptor(size);
  if (!::GetFileSecurityW(wide_from.c_str(), DACL_SECURITY_INFORMATION,
                          descriptor.data(), size, &size) ||
      !::SetFileSecurityW(WidePath(to).c_str(), DACL_SECURITY_INFORMATION,
                          descriptor.data())) {
    return LastFailure();
  }
  return {};
}

// Whether the process `process` still runs; one that cannot be asked (of
// another user) is taken as running.
bool Runs(DWORD process) {
  const HANDLE handle =
      ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, process);
  if (handle == nullptr) return ::GetLastError() != ERROR_INVALID_PARAMETER;
  DWORD code = 0;
  const bool runs =
      !::GetExitCodeProcess(handle, &code) || code == STILL_ACTIVE;
  ::CloseHandle(handle);
  return runs;
}

std::string DirectoryOf(const std::string& path) {
  const std::size_t separator = path.find_last_of("\\/");
  return separator == std::string::npos ? std::string()
                                        : path.substr(0, separator + 1);
}

// Removes the temporary files that replacements of `path` left beside it
// when their runs were killed while writing, as on every host: each
// "NAME.tmp" with the number of a process that no longer runs.
void RemoveLeftTemporaryFiles(const std::string& path) {
  const std::string dir = DirectoryOf(path);
  const std::string prefix = path.substr(dir.size()) + ".tmp";
  WIN32_FIND_DATAW found{};
  const HANDLE find =
      ::FindFirstFileW(WidePath(path + ".tmp*").c_str(), &found);
  if (find == INVALID_HANDLE_VALUE) return;
  std::vector<std::string> left;
  do {
    const std::string name = WideToUtf8(found.cFileName);
    const unsigned long number = TemporaryFileProcess(name, prefix);
    if (number == 0 || number > MAXDWORD) continue;
    const auto process = static_cast<DWORD>(number);
    if (process != ::GetCurrentProcessId() && !Runs(process))
      left.push_back(name);
  } while (::FindNextFileW(find, &found));
  ::FindClose(find);
  for (const std::string& name : left)
    ::DeleteFileW(WidePath(dir + name).c_str());
}

Result<std::unique_ptr<File>> OpenInPlace(const std::string& path,
                                          const FileNames& names,
                                          WriteMode mode) {
  const InPlace how = InPlaceMode(mode);
  PrivateAccess access;
  Result<HANDLE> handle = OpenHandle(
      path, how.access, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL,
      Private(mode) && !IsDevicePath(path) ? access.attributes() : nullptr);
  if (!handle) return handle.failure();
  auto file = std::make_unique<WinFile>(*handle, names, how.append);
  if (how.empty && ::GetFileType(*handle) == FILE_TYPE_DISK) {
    if (Status emptied = file->Truncate(0); !emptied) return emptied.failure();
  }
  return std::unique_ptr<File>(std::move(file));
}

// A new file beside the target that takes its place when closed, holding
// a copy of the old file's bytes when `keep_old_bytes`, and its access
// list; a file that is new is private from its first byte where `mode`
// asks it.
Result<std::unique_ptr<File>> OpenReplacement(const LookupCalls& looks,
                                              const Target& target,
                                              const FileNames& names,
                                              WriteMode mode) {
  RemoveLeftTemporaryFiles(target.path);
  std::string temp = TemporaryPath(target.path, ::GetCurrentProcessId());
  PrivateAccess access;
  SECURITY_ATTRIBUTES* security =
      !target.exists && Private(mode) ? access.attributes() : nullptr;
  Result<HANDLE> handle =
      OpenHandle(temp, GENERIC_READ | GENERIC_WRITE, CREATE_NEW,
                 FILE_ATTRIBUTE_NORMAL, security);
  if (!handle && handle.failure().kind == FailureKind::AccessError) {
    // Left by a process of the same number that died.
    ::DeleteFileW(WidePath(temp).c_str());
    handle = OpenHandle(temp, GENERIC_READ | GENERIC_WRITE, CREATE_NEW,
                        FILE_ATTRIBUTE_NORMAL, security);
  }
  if (!handle) return handle.failure();
  auto file =
      std::make_unique<WinFile>(*handle, names, temp, target.path, looks);
  // The old file may be gone since it was looked at: another node's run
  // removes its menu as it starts. The new file is then a new one, private
  // where it holds the password; nothing of it is written yet.
  bool gone = false;
  if (target.exists && KeepsAccessLists(*handle)) {
    Status copied = CopyAccess(target.path, temp);
    gone = !copied && copied.failure().kind == FailureKind::FileNotFound;
    if (gone) copied = Private(mode) ? access.Give(temp) : Status{};
    if (!copied) return copied.failure();
  }
  if (target.exists && !gone && mode == WriteMode::Record) {
    Status copied = CopyInto(target.path, *file);
    if (!copied && copied.failure().kind != FailureKind::FileNotFound)
      return copied.failure();
  }
  return std::unique_ptr<File>(std::move(file));
}

// Where the file cannot be replaced by a move, it is written in place: a
// device; for a record, a file of several hard links (the move would part
// this name from the others) or one the program may write but not read.
bool WrittenInPlace(const Target& target, WriteMode mode) {
  if (!target.exists) return false;
  if (target.device) return true;
  return mode == WriteMode::Record && (target.links > 1 || !target.readable);
}

bool WritableInPlace(const std::string& path) {
  Result<HANDLE> handle = OpenHandle(path, GENERIC_WRITE, OPEN_EXISTING);
  if (!handle) return false;
  ::CloseHandle(*handle);
  return true;
}

}  // namespace

bool IsDirectory(const std::string& path) {
  const DWORD attributes = ::GetFileAttributesW(WidePath(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES &&
         (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

Result<std::unique_ptr<File>> OpenHostFileToRead(const std::string& path,
                                                 const FileNames& names) {
  Result<HANDLE> handle = OpenPlainFileToRead(path);
  if (!handle) return handle.failure();
  return std::unique_ptr<File>(
      std::make_unique<WinFile>(*handle, names, WinFile::Overlapped{}));
}

Result<std::unique_ptr<File>> OpenHostFileToWrite(const LookupCalls& looks,
                                                  const std::string& path,
                                                  const FileNames& names,
                                                  WriteMode mode) {
  if (!Replaces(mode)) return OpenInPlace(path, names, mode);
  Result<Target> target = LookAtTarget(looks, path);
  if (!target) return target.failure();
  if (WrittenInPlace(*target, mode)) return OpenInPlace(path, names, mode);
  auto file = OpenReplacement(looks, *target, names, mode);
  // A directory where the program may write the file but make no new one
  // beside it still gets the file, in place.
  if (!file && file.failure().kind == FailureKind::AccessError &&
      WritableInPlace(path)) {
    return OpenInPlace(path, names, mode);
  }
  return file;
}

Status RemoveHostFile(const std::string& path) {
  if (IsDevicePath(path)) return FailureFromWin32(ERROR_ACCESS_DENIED);
  if (!::DeleteFileW(WidePath(path).c_str())) return LastFailure();
  return {};
}

Result<HostEntry> HostEntryAt(const std::string& path, HostEntry entry) {
  using Kind = HostEntry::Kind;
  if (IsDevicePath(path)) {
    entry.kind = Kind::Other;
    entry.readable = entry.writable = true;
    return entry;
  }
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!::GetFileAttributesExW(WidePath(path).c_str(), GetFileExInfoStandard,
                              &data)) {
    const DWORD error = ::GetLastError();
    if (error == ERROR_FILE_NOT_FOUND) return entry;
    return FailureFromWin32(error);
  }
  const bool directory =
      (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  entry.kind = directory ? Kind::Directory : Kind::File;
  // Asked of the access list through a handle that opens no data: for a
  // directory, whether files may be listed, and made in it.
  const DWORD flags = directory ? FILE_FLAG_BACKUP_SEMANTICS : 0;
  const auto may = [&](DWORD access) {
    const HANDLE handle =
        ::CreateFileW(WidePath(path).c_str(), access, kShareAll, nullptr,
                      OPEN_EXISTING, flags, nullptr);
    // Held by another process for now: the access list let it through.
    if (handle == INVALID_HANDLE_VALUE)
      return ::GetLastError() == ERROR_SHARING_VIOLATION;
    ::CloseHandle(handle);
    return true;
  };
  entry.readable = may(directory ? FILE_LIST_DIRECTORY : FILE_READ_DATA);
  entry.writable = may(directory ? FILE_ADD_FILE : FILE_WRITE_DATA);
  return entry;
}

}  // namespace vexo
