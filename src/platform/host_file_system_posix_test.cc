// The host's files as only a POSIX host shows them: its own looks at names
// failing, and the modes of directories.
#include "platform/host_file_system.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>

#include "doubles/map_environment.h"
#include "gtest/gtest.h"
#include "platform/file_posix.h"
#include "support/file_operations.h"
#include "support/temp_dir.h"

namespace vexo {
namespace {

namespace fs = std::filesystem;
using support::kFileOperations;
using support::TempDir;

// The host's looks at entries failing as on a failing disk: one kind of
// look, on the paths whose last component is `entry` (any path when it is
// empty), fails with EIO. One at a time.
class FailingLooks {
 public:
  enum class Look { Stat, Lstat, OpenDir, ReadDir };
  FailingLooks(Look look, std::string entry) {
    look_ = look;
    entry_ = std::move(entry);
    calls_.stat_path = [](const char* path, struct stat* st) {
      return Fails(Look::Stat, path) ? -1 : ::stat(path, st);
    };
    calls_.lstat_path = [](const char* path, struct stat* st) {
      return Fails(Look::Lstat, path) ? -1 : ::lstat(path, st);
    };
    calls_.open_dir = [](const char* path) {
      return Fails(Look::OpenDir, path) ? nullptr : ::opendir(path);
    };
    calls_.read_dir = [](DIR* dir) {
      return Fails(Look::ReadDir, "") ? nullptr : ::readdir(dir);
    };
  }
  FailingLooks(const FailingLooks&) = delete;
  FailingLooks& operator=(const FailingLooks&) = delete;
  const LookupCalls& calls() const { return calls_; }

 private:
  static bool Fails(Look look, std::string_view path) {
    if (look != look_ || !path.ends_with(entry_)) return false;
    errno = EIO;
    return true;
  }
  static inline Look look_;
  static inline std::string entry_;
  LookupCalls calls_;
};

// A look at a name's entries that fails is no missing entry: every
// operation on the name fails with the host's failure, and none makes a
// file beside the one there ("VEXO.CFG" beside "vexo.cfg") or replaces it
// with a file of another mode.
TEST(HostFileSystemOnPosix, ALookThatFailsIsNoMissingEntry) {
  using Look = FailingLooks::Look;
  const struct {
    std::string name;
    Look look;
    std::string entry;
    bool replacements_only = false;  // the look only a replacement makes
  } cases[] = {
      {"stat of the name as spelled", Look::Stat, "/VEXO.CFG"},
      {"lstat of the name as spelled", Look::Lstat, "/VEXO.CFG"},
      {"stat of the entry in another case", Look::Stat, "/vexo.cfg"},
      {"the directory cannot be opened", Look::OpenDir, "/Vexo"},
      {"the directory cannot be read", Look::ReadDir, ""},
      {"the mode of the file to replace", Look::Lstat, "/vexo.cfg", true},
  };
  const std::vector<std::string> replacements = {"replace", "write record"};
  for (const auto& c : cases) {
    for (const auto& op : kFileOperations) {
      const bool replaces = std::find(replacements.begin(), replacements.end(),
                                      op.name) != replacements.end();
      if (c.replacements_only && !replaces) continue;
      TempDir board;
      board.Write("Rg/Vexo/vexo.cfg", "old!");
      fs::permissions(board.Path("Rg/Vexo/vexo.cfg"),
                      fs::perms::owner_read | fs::perms::owner_write |
                          fs::perms::group_read);
      MapEnvironment env{{"VEXO_DRIVE_C", board.path()}};
      FailingLooks failing(c.look, c.entry);
      const HostFileSystem files(env, ".", failing.calls());
      const Status status = op.run(files, "C:\\RG\\VEXO\\VEXO.CFG");
      ASSERT_FALSE(status) << c.name << ": " << op.name;
      EXPECT_EQ(status.failure().Description(), "Device I/O error")
          << c.name << ": " << op.name;
      EXPECT_EQ(status.failure().reason, "Input/output error")
          << c.name << ": " << op.name;
      EXPECT_EQ(board.List("Rg/Vexo"), std::vector<std::string>{"vexo.cfg"})
          << c.name << ": " << op.name;
      EXPECT_EQ(board.Read("Rg/Vexo/vexo.cfg"), "old!")
          << c.name << ": " << op.name;
      EXPECT_EQ(fs::status(board.Path("Rg/Vexo/vexo.cfg")).permissions(),
                fs::perms::owner_read | fs::perms::owner_write |
                    fs::perms::group_read)
          << c.name << ": " << op.name;
    }
  }
}

TEST(HostFileSystemOnPosix, AnEntryTellsADirectoryThatRefusesNewFiles) {
  if (geteuid() == 0) GTEST_SKIP() << "root is refused by no directory's mode";
  TempDir board;
  board.MakeDir("Rg/Misc");
  MapEnvironment env{{"VEXO_DRIVE_C", board.path()}};
  const HostFileSystem files(env);
  fs::permissions(board.Path("Rg/Misc"),
                  fs::perms::owner_read | fs::perms::owner_exec);
  Result<HostEntry> entry = files.Entry("C:\\RG\\MISC\\");
  fs::permissions(board.Path("Rg/Misc"), fs::perms::owner_all);
  ASSERT_TRUE(entry);
  EXPECT_TRUE(entry->readable);
  EXPECT_FALSE(entry->writable);
}

}  // namespace
}  // namespace vexo
