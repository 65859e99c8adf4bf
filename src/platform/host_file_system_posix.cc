#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <limits>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/dos_names.h"
#include "platform/file_posix.h"
#include "platform/host_files.h"

namespace vexo {
namespace {

// For a file that open(2) was to create: the directories of its name were
// found, so a missing entry on the way is a missing path, not a missing
// file.
Result<int> Created(Result<int> fd) {
  if (!fd && fd.failure().kind == FailureKind::FileNotFound) {
    Failure missing = fd.failure();
    missing.kind = FailureKind::PathNotFound;
    return missing;
  }
  return fd;
}

// The mode a file gets when a write makes it, before the umask: a file that
// holds a password is its owner's alone from its first byte.
mode_t NewFileMode(WriteMode mode) {
  return mode == WriteMode::Record || mode == WriteMode::ReplacePrivate ? 0600
                                                                        : 0666;
}

// The file written in place: made or emptied, appended to, or (a record)
// written over.
Result<int> OpenToWrite(const std::string& path, WriteMode mode) {
  switch (mode) {
    case WriteMode::Create:
    case WriteMode::Replace:
    case WriteMode::ReplacePrivate:
      return OpenFd(path, O_WRONLY | O_CREAT | O_TRUNC, NewFileMode(mode));
    case WriteMode::Append:
      return Created(OpenFd(path, O_RDWR | O_CREAT | O_APPEND));
    case WriteMode::Record:
      return Created(OpenFd(path, O_WRONLY | O_CREAT, NewFileMode(mode)));
  }
  return Failure{FailureKind::IllegalFunctionCall};
}

// The file that a replacement takes the place of, and what stat(2) says of
// it: nothing where there is none yet.
struct Target {
  std::string path;
  std::optional<struct stat> old;
};

// What `look` (stat(2) or lstat(2)) says of `path`: nothing where there is
// no such entry; a failure where the look itself fails, since a file whose
// mode cannot be read must not be replaced by one of another mode.
Result<std::optional<struct stat>> Look(int (*look)(const char*, struct stat*),
                                        const std::string& path) {
  struct stat st {};
  if (look(path.c_str(), &st) == 0) return std::optional<struct stat>(st);
  if (NoSuchEntry(errno)) return std::optional<struct stat>();
  return LastFailure();
}

// The file that a replacement of `path` takes the place of: `path` itself,
// or, where it is a symbolic link, the file the link leads to, so that the
// sysop's link stays a link.
Result<Target> ReplacementTarget(const LookupCalls& looks, std::string path) {
  constexpr int kMostLinks = 40;  // as many as the host itself follows
  for (int links = 0; links < kMostLinks; ++links) {
    auto st = Look(looks.lstat_path, path);
    if (!st) return st.failure();
    if (!*st || !S_ISLNK((*st)->st_mode)) return Target{std::move(path), *st};
    std::string target(static_cast<std::size_t>((*st)->st_size) + 1, '\0');
    const ssize_t n = ::readlink(path.c_str(), target.data(), target.size());
    if (n < 0) return LastFailure();
    target.resize(static_cast<std::size_t>(n));
    if (target.empty()) {
      auto old = Look(looks.stat_path, path);
      if (!old) return old.failure();
      return Target{std::move(path), *old};
    }
    if (target.front() != '/') {
      const std::size_t slash = path.rfind('/');
      if (slash != std::string::npos) target.insert(0, path, 0, slash + 1);
    }
    path = std::move(target);
  }
  return FailureFromErrno(ELOOP);
}

// Copies the whole of the file `from` to the descriptor `to`.
Status CopyInto(const std::string& from, int to) {
  auto fd = OpenFd(from, O_RDONLY);
  if (!fd) return fd.failure();
  PosixFile in(*fd);
  char buffer[16 * 1024];
  for (;;) {
    Result<std::size_t> n = in.Read(buffer, sizeof buffer);
    if (!n) return n.failure();
    if (*n == 0) return {};
    if (Status written = WriteAll(to, std::string_view(buffer, *n)); !written)
      return written;
  }
}

// Removes the temporary files that replacements of `path` left beside it
// when their runs were killed while writing: each "NAME.tmp" with the
// number of a process that no longer exists, which a DOS listing of the
// directory would show for ever. A process that still runs (another node
// writing the same file) keeps its own. Nothing here fails the write: a
// directory that cannot be read keeps what it holds.
void RemoveLeftTemporaryFiles(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  const std::string dir =
      slash == std::string::npos ? "./" : path.substr(0, slash + 1);
  const std::string prefix =
      (slash == std::string::npos ? path : path.substr(slash + 1)) + ".tmp";
  DIR* d = ::opendir(dir.c_str());
  if (d == nullptr) return;
  std::vector<std::string> left;
  while (dirent* e = ::readdir(d)) {
    const unsigned long number = TemporaryFileProcess(e->d_name, prefix);
    // A number no process can have is no process's file.
    if (number == 0 || number > std::numeric_limits<pid_t>::max()) continue;
    const auto pid = static_cast<pid_t>(number);
    if (pid != ::getpid() && ::kill(pid, 0) != 0 && errno == ESRCH) {
      left.emplace_back(e->d_name);
    }
  }
  ::closedir(d);
  for (const std::string& name : left) ::unlink((dir + name).c_str());
}

// A new file beside `target` that takes its place when closed, holding a
// copy of the old file when `keep_old_bytes`. It gets the old file's mode
// and, where the host allows, its owner and group, so that whoever could
// read the old file (the board, the sysop) can read the new one; a file
// that is new gets `new_mode` less the umask, from its first byte.
Result<std::unique_ptr<File>> OpenReplacement(const Target& target,
                                              const FileNames& names,
                                              bool keep_old_bytes,
                                              mode_t new_mode) {
  const bool had_old = target.old.has_value();
  RemoveLeftTemporaryFiles(target.path);
  std::string temp =
      TemporaryPath(target.path, static_cast<unsigned long>(::getpid()));
  const int flags = O_WRONLY | O_CREAT | O_TRUNC | O_EXCL;
  const mode_t mode = had_old ? 0600 : new_mode;
  auto fd = Created(OpenFd(temp, flags, mode));
  if (!fd && fd.failure().kind == FailureKind::PathNotFound)
    return fd.failure();
  if (!fd) {
    ::unlink(temp.c_str());  // left by a process of the same id that died
    fd = OpenFd(temp, flags, mode);
    if (!fd) return fd.failure();
  }
  auto file =
      std::make_unique<PosixFile>(*fd, names, std::move(temp), target.path);
  if (had_old) {
    // Not being the owner, the program may not give the file away: it is
    // then the program's, with the old file's mode.
    (void)::fchown(*fd, target.old->st_uid, target.old->st_gid);
    if (::fchmod(*fd, target.old->st_mode & 07777) != 0) return LastFailure();
    if (keep_old_bytes) {
      if (Status copied = CopyInto(target.path, *fd); !copied)
        return copied.failure();
    }
  }
  return std::unique_ptr<File>(std::move(file));
}

// Where the file cannot be replaced by a rename, it is written in place:
// a device or a pipe (the rename would put a plain file where it stood);
// for a record, a file of several hard links (the rename would part this
// name from the others) or one the program may write but not read (its
// bytes after the record could not be kept).
bool WrittenInPlace(const Target& target, WriteMode mode) {
  if (!target.old) return false;
  if (!S_ISREG(target.old->st_mode)) return true;
  return mode == WriteMode::Record &&
         (target.old->st_nlink > 1 || ::access(target.path.c_str(), R_OK) != 0);
}

Result<std::unique_ptr<File>> OpenInPlace(const std::string& target,
                                          const FileNames& names,
                                          WriteMode mode) {
  auto fd = OpenToWrite(target, mode);
  if (!fd) return fd.failure();
  return std::unique_ptr<File>(std::make_unique<PosixFile>(*fd, names));
}

Result<std::unique_ptr<File>> OpenToReplace(const LookupCalls& looks,
                                            const std::string& path,
                                            const FileNames& names,
                                            WriteMode mode) {
  auto target = ReplacementTarget(looks, path);
  if (!target) return target.failure();
  if (WrittenInPlace(*target, mode))
    return OpenInPlace(target->path, names, mode);
  auto file = OpenReplacement(*target, names,
                              /*keep_old_bytes=*/mode == WriteMode::Record,
                              NewFileMode(mode));
  // A directory where the program may write the file but make no new one
  // beside it (a board's directory set up so) still gets the file, in
  // place, as before files were replaced whole.
  if (!file && file.failure().kind == FailureKind::AccessError &&
      ::access(target->path.c_str(), W_OK) == 0) {
    return OpenInPlace(target->path, names, mode);
  }
  return file;
}

}  // namespace

Result<std::unique_ptr<File>> OpenHostFileToRead(const std::string& path,
                                                 const FileNames& names) {
  auto fd = OpenPlainFileToRead(path);
  if (!fd) return fd.failure();
  return std::unique_ptr<File>(std::make_unique<PosixFile>(*fd, names));
}

Result<std::unique_ptr<File>> OpenHostFileToWrite(const LookupCalls& looks,
                                                  const std::string& path,
                                                  const FileNames& names,
                                                  WriteMode mode) {
  return Replaces(mode) ? OpenToReplace(looks, path, names, mode)
                        : OpenInPlace(path, names, mode);
}

Status RemoveHostFile(const std::string& path) {
  if (::unlink(path.c_str()) != 0) return LastFailure();
  return {};
}

Result<HostEntry> HostEntryAt(const std::string& path, HostEntry entry) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) {
    if (errno == ENOENT) return entry;
    return LastFailure();
  }
  using Kind = HostEntry::Kind;
  entry.kind = S_ISDIR(st.st_mode)   ? Kind::Directory
               : S_ISREG(st.st_mode) ? Kind::File
                                     : Kind::Other;
  entry.readable = ::access(path.c_str(), R_OK) == 0;
  entry.writable = ::access(path.c_str(), W_OK) == 0;
  return entry;
}

}  // namespace vexo
