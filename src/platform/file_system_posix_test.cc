// The host's files as only a POSIX host has them: modes, owners, links,
// FIFOs and sockets.
#include "platform/file_system.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>
#include <thread>

#include "doubles/faulty_file_system.h"
#include "doubles/map_environment.h"
#include "gtest/gtest.h"
#include "platform/host_file_system.h"
#include "support/file_operations.h"
#include "support/temp_dir.h"

namespace vexo {
namespace {

using support::StatusOf;
using support::TempDir;

class FileSystemOnPosixTest : public ::testing::Test {
 protected:
  mode_t ModeOf(std::string_view relative) const {
    struct stat st {};
    if (stat(dir_.Path(relative).c_str(), &st) != 0) return 07777;
    return st.st_mode & 07777;
  }

  TempDir dir_;
  MapEnvironment env_;
  HostFileSystem files_{env_, dir_.path()};
};

// Each failure carries the DOS text of the report and, for the sysop's
// line on standard error, the name, the host path it came to (as far as it
// came) and why.
TEST_F(FileSystemOnPosixTest, FailuresCarryTheDosTextsAndTheirCause) {
  dir_.Write("file", "x");
  env_.Set("VEXO_DRIVE_E", dir_.Path("gone"));
  const std::string none = "No such file or directory";
  support::ExpectOpenTextFailures(
      files_,
      {
          {"MISSING.TXT", "File not found", dir_.Path("MISSING.TXT"), none},
          {"NODIR\\FILE.TXT", "Path not found", dir_.Path("NODIR/FILE.TXT"),
           none},
          // a file used as a directory
          {"FILE\\INSIDE", "Path not found", dir_.Path("file/INSIDE"),
           "Not a directory"},
          {"D:\\FILE.TXT", "Path not found", "",
           "drive D: is not mapped: set VEXO_DRIVE_D"},
          // VEXO_DRIVE_E names no directory
          {"E:\\FILE.TXT", "Path not found", dir_.Path("gone/FILE.TXT"), none},
          {"BAD?NAME.TXT", "Bad file name", "", "not a name DOS allows"},
          {"", "Bad file name", "", "no name"},
          // a directory is no text file
          {".", "Path/File access error", dir_.Path(""),
           "a directory, not a file"},
      });
}

// Files whose modes refuse the program. Root passes every mode check; what
// the host reports then is shown by the errno table (failure_posix_test.cc).
TEST_F(FileSystemOnPosixTest, FilesTheHostRefusesAreAccessErrors) {
  if (geteuid() == 0) GTEST_SKIP() << "root is refused by no file's mode";
  dir_.Write("locked/inside", "x");
  chmod(dir_.Path("locked").c_str(), 0);
  auto reader = files_.OpenText("LOCKED\\INSIDE");
  chmod(dir_.Path("locked").c_str(), 0700);
  ASSERT_FALSE(reader);
  EXPECT_EQ(reader.failure().Description(), "Path/File access error");
  dir_.Write("ro.txt", "x");
  chmod(dir_.Path("ro.txt").c_str(), 0444);
  auto writer = files_.CreateText("RO.TXT");
  ASSERT_FALSE(writer);
  EXPECT_EQ(writer.failure().Description(), "Path/File access error");
}

// A replacement gets the old file's mode, so that whoever could read the
// old file can read the new one; a new file gets the mode the host gives
// new files (one that holds a password, a record too, 0600).
TEST_F(FileSystemOnPosixTest, ReplacementsKeepTheOldFilesMode) {
  const mode_t umask_was = ::umask(022);
  // OUT.TXT written whole by `replace` (ReplaceText or ReplacePrivateText).
  using Replace = Result<TextWriter> (FileSystem::*)(std::string_view) const;
  const auto text = [](Replace replace) {
    return [replace](const FileSystem& f) {
      auto w = (f.*replace)("OUT.TXT");
      if (!w) return Status(w.failure());
      return w->Close();
    };
  };
  const struct {
    std::string name;
    std::function<Status(const FileSystem&)> write;
    mode_t new_mode;
  } cases[] = {
      {"text", text(&FileSystem::ReplaceText), 0644},
      {"private text", text(&FileSystem::ReplacePrivateText), 0600},
      {"record",
       [](const FileSystem& f) { return f.WriteRecord("OUT.TXT", "abc"); },
       0600},
  };
  for (const auto& c : cases) {
    std::filesystem::remove(dir_.Path("OUT.TXT"));
    ASSERT_TRUE(c.write(files_)) << c.name;
    EXPECT_EQ(ModeOf("OUT.TXT"), c.new_mode) << c.name;
    for (mode_t mode : {0640, 0604, 0600}) {
      chmod(dir_.Path("OUT.TXT").c_str(), mode);
      ASSERT_TRUE(c.write(files_)) << c.name;
      EXPECT_EQ(ModeOf("OUT.TXT"), mode) << c.name;
    }
    EXPECT_EQ(dir_.List(), std::vector<std::string>{"OUT.TXT"}) << c.name;
  }
  ::umask(umask_was);
}

// Run as root (a board's emulator may be), the program must not take the
// board's files away from their owner: a replacement keeps the old file's
// owner and group.
TEST_F(FileSystemOnPosixTest, ReplacementsKeepTheOwnerWhereTheHostAllows) {
  if (geteuid() != 0) GTEST_SKIP() << "only root can give a file away";
  dir_.Write("OUT.TXT", "old");
  ASSERT_EQ(chown(dir_.Path("OUT.TXT").c_str(), 4321, 4322), 0);
  ASSERT_TRUE(files_.WriteRecord("OUT.TXT", "new"));
  struct stat st {};
  ASSERT_EQ(stat(dir_.Path("OUT.TXT").c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, 4321u);
  EXPECT_EQ(st.st_gid, 4322u);
}

// A name that is a symbolic link keeps the link: the file it leads to is
// replaced, beside itself.
TEST_F(FileSystemOnPosixTest, ReplacementsGoThroughSymbolicLinks) {
  dir_.Write("real/VEXO.CFG", "0123456789");
  std::filesystem::create_symlink("real/VEXO.CFG", dir_.Path("VEXO.CFG"));
  dir_.Write("real/MENU.MNU", "old\r\n");
  std::filesystem::create_symlink("MENU.MNU", dir_.Path("real/LINK.MNU"));
  std::filesystem::create_symlink(dir_.Path("real/LINK.MNU"),
                                  dir_.Path("MENU.MNU"));  // two links
  ASSERT_TRUE(files_.WriteRecord("VEXO.CFG", "abc"));
  auto menu = files_.ReplaceText("MENU.MNU");
  ASSERT_TRUE(menu);
  ASSERT_TRUE(menu->WriteLine("new"));
  ASSERT_TRUE(menu->Close());
  EXPECT_TRUE(std::filesystem::is_symlink(dir_.Path("VEXO.CFG")));
  EXPECT_TRUE(std::filesystem::is_symlink(dir_.Path("MENU.MNU")));
  EXPECT_TRUE(std::filesystem::is_symlink(dir_.Path("real/LINK.MNU")));
  EXPECT_EQ(dir_.Read("real/VEXO.CFG"), "abc3456789");
  EXPECT_EQ(dir_.Read("real/MENU.MNU"), "new\r\n");
  EXPECT_EQ(dir_.List(),
            (std::vector<std::string>{"MENU.MNU", "VEXO.CFG", "real"}));
  EXPECT_EQ(dir_.List("real"),
            (std::vector<std::string>{"LINK.MNU", "MENU.MNU", "VEXO.CFG"}));
  // A link that leads nowhere yet: the file is made where it leads.
  std::filesystem::create_symlink("real/NEW.CFG", dir_.Path("NEW.CFG"));
  ASSERT_TRUE(files_.WriteRecord("NEW.CFG", "abc"));
  EXPECT_EQ(dir_.Read("real/NEW.CFG"), "abc");
  EXPECT_TRUE(std::filesystem::is_symlink(dir_.Path("NEW.CFG")));
}

// A directory that lets the program write its files but make no new one:
// the file is written in place, as it was before replacements.
TEST_F(FileSystemOnPosixTest, ADirectoryClosedToNewFilesIsWrittenInPlace) {
  if (geteuid() == 0) GTEST_SKIP() << "root is refused by no directory's mode";
  dir_.Write("misc/OUT.ASC", "old\r\n");
  dir_.Write("misc/VEXO.CFG", "0123456789");
  chmod(dir_.Path("misc").c_str(), 0500);
  auto out = files_.ReplaceText("MISC\\OUT.ASC");
  ASSERT_TRUE(out);
  ASSERT_TRUE(out->WriteLine("new"));
  EXPECT_TRUE(out->Close());
  EXPECT_TRUE(files_.WriteRecord("MISC\\VEXO.CFG", "abc"));
  chmod(dir_.Path("misc").c_str(), 0700);
  EXPECT_EQ(dir_.Read("misc/OUT.ASC"), "new\r\n");
  EXPECT_EQ(dir_.Read("misc/VEXO.CFG"), "abc3456789");
  EXPECT_EQ(dir_.List("misc"),
            (std::vector<std::string>{"OUT.ASC", "VEXO.CFG"}));
}

// A file to be read must be a plain file: a FIFO that nobody writes, a
// device that never ends, a directory or a socket is refused at once,
// before a byte is read, and the sysop is told what stands there.
TEST_F(FileSystemOnPosixTest, OnlyAPlainFileIsRead) {
  ASSERT_EQ(mkfifo(dir_.Path("FIFO.LOG").c_str(), 0600), 0);
  std::filesystem::create_symlink("/dev/zero", dir_.Path("ZERO.LOG"));
  dir_.MakeDir("DIR.LOG");
  const int socket_fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(socket_fd, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string socket_path = dir_.Path("SOCKET.LOG");
  ASSERT_LT(socket_path.size(), sizeof address.sun_path);
  socket_path.copy(address.sun_path, socket_path.size());
  ASSERT_EQ(::bind(socket_fd, reinterpret_cast<const sockaddr*>(&address),
                   sizeof address),
            0);
  const struct {
    std::string_view name, reason;
  } cases[] = {
      {"FIFO.LOG", "a FIFO, not a file"},
      {"ZERO.LOG", "a device, not a file"},
      {"DIR.LOG", "a directory, not a file"},
      {"SOCKET.LOG", "a socket, not a file"},
  };
  for (const auto& c : cases) {
    for (const auto& failure : {StatusOf(files_.OpenText(c.name)),
                                StatusOf(files_.OpenRandom(c.name)),
                                StatusOf(files_.ReadRecord(c.name, 466))}) {
      ASSERT_FALSE(failure) << c.name;
      EXPECT_EQ(failure.failure().kind, FailureKind::NotAFile) << c.name;
      EXPECT_EQ(failure.failure().Description(), "Path/File access error")
          << c.name;
      EXPECT_EQ(failure.failure().reason, c.reason) << c.name;
      EXPECT_EQ(failure.failure().host_path, dir_.Path(c.name)) << c.name;
    }
  }
  ::close(socket_fd);
  // A plain file reads as ever.
  dir_.Write("PLAIN.LOG", "line\r\n");
  auto plain = files_.OpenText("PLAIN.LOG");
  ASSERT_TRUE(plain);
  EXPECT_EQ(*plain->ReadLine(), "line");
}

// A link whose file is gone is a name the sysop sees in a listing: the
// failure to read it and a look at it both say where it points.
TEST_F(FileSystemOnPosixTest, ALinkToNothingSaysWhereItPoints) {
  std::filesystem::create_symlink("OLD/LIST.OOA", dir_.Path("LIST.OOA"));
  const Status failure = StatusOf(files_.OpenText("LIST.OOA"));
  ASSERT_FALSE(failure);
  EXPECT_EQ(failure.failure().Description(), "File not found");
  EXPECT_EQ(failure.failure().reason,
            "a link to OLD/LIST.OOA, which is not there");
  Result<HostEntry> entry = files_.Entry("LIST.OOA");
  ASSERT_TRUE(entry);
  EXPECT_EQ(entry->kind, HostEntry::Kind::Missing);
  EXPECT_EQ(entry->link_target, "OLD/LIST.OOA");
  // A name with nothing at all there stays as the host words it.
  EXPECT_EQ(StatusOf(files_.OpenText("NONE.OOA")).failure().reason,
            "No such file or directory");
  EXPECT_EQ(files_.Entry("NONE.OOA")->link_target, "");
}

// A pipe (or a device) cannot be renamed over: it is written in place.
TEST_F(FileSystemOnPosixTest, APipeIsWrittenInPlace) {
  ASSERT_EQ(mkfifo(dir_.Path("PIPE.ASC").c_str(), 0600), 0);
  const int reader =
      ::open(dir_.Path("PIPE.ASC").c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  auto out = files_.ReplaceText("PIPE.ASC");
  ASSERT_TRUE(out);
  ASSERT_TRUE(out->WriteLine("through"));
  ASSERT_TRUE(out->Close());
  char got[16] = {};
  EXPECT_EQ(::read(reader, got, sizeof got), 9);
  ::close(reader);
  EXPECT_EQ(std::string(got), "through\r\n");
  EXPECT_TRUE(std::filesystem::is_fifo(dir_.Path("PIPE.ASC")));
  EXPECT_EQ(dir_.List(), std::vector<std::string>{"PIPE.ASC"});
}

TEST_F(FileSystemOnPosixTest, RecordWriteKeepsTheTailAndCreatesPrivateFiles) {
  ASSERT_TRUE(files_.WriteRecord("VEXO.CFG", "abc"));
  struct stat st {};
  ASSERT_EQ(stat(dir_.Path("VEXO.CFG").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  chmod(dir_.Path("VEXO.CFG").c_str(), 0644);
  dir_.Write("VEXO.CFG", "0123456789");
  chmod(dir_.Path("VEXO.CFG").c_str(), 0644);
  ASSERT_TRUE(files_.WriteRecord("VEXO.CFG", "abc"));
  EXPECT_EQ(dir_.Read("VEXO.CFG"), "abc3456789");
  ASSERT_EQ(stat(dir_.Path("VEXO.CFG").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0644u);
  EXPECT_EQ(*files_.ReadRecord("VEXO.CFG", 4), "abc3");
  EXPECT_EQ(*files_.ReadRecord("VEXO.CFG", 466), "abc3456789");
}

}  // namespace
}  // namespace vexo
