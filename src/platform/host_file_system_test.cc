#include "platform/host_file_system.h"

#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>

#include "doubles/map_environment.h"
#include "gtest/gtest.h"
#include "platform/file_posix.h"
#include "support/temp_dir.h"

namespace vexo {
namespace {

namespace fs = std::filesystem;
using support::TempDir;

// The status of a result.
template <typename T>
Status StatusOf(const Result<T>& r) {
  if (r) return {};
  return r.failure();
}

// The operations of a run on one file, each as a status.
const struct {
  std::string_view name;
  std::function<Status(const FileSystem&, std::string_view)> run;
} kOperations[] = {
    {"open", [](const FileSystem& f,
                std::string_view n) { return StatusOf(f.OpenForReading(n)); }},
    {"record", [](const FileSystem& f,
                  std::string_view n) { return StatusOf(f.ReadRecord(n, 4)); }},
    {"create", [](const FileSystem& f,
                  std::string_view n) { return StatusOf(f.CreateText(n)); }},
    {"replace", [](const FileSystem& f,
                   std::string_view n) { return StatusOf(f.ReplaceText(n)); }},
    {"append", [](const FileSystem& f,
                  std::string_view n) { return StatusOf(f.OpenAppend(n)); }},
    {"write record", [](const FileSystem& f,
                        std::string_view n) { return f.WriteRecord(n, "x"); }},
    {"delete",
     [](const FileSystem& f, std::string_view n) { return f.Delete(n); }},
};

class HostFileSystemTest : public ::testing::Test {
 protected:
  HostFileSystemTest() {
    board_.Write("Rg/Vexo/VEXO.CFG", "old!");
    env_.Set("VEXO_DRIVE_C", board_.path());
  }

  TempDir board_;
  MapEnvironment env_;
  HostFileSystem files_{env_, board_.Path("Rg")};
};

// The directories of a name are looked at once, but a directory gone since
// fails every operation as it would have failed at once: "Path not found",
// with the path as far as the name came.
TEST_F(HostFileSystemTest, ADirectoryGoneSinceIsAMissingPath) {
  for (const auto& op : kOperations) {
    for (std::string_view name :
         {"C:\\RG\\VEXO\\VEXO.CFG", "C:\\Rg\\vexo\\..\\VEXO\\VEXO.CFG",
          "VEXO\\VEXO.CFG"}) {
      board_.Write("Rg/Vexo/VEXO.CFG", "old!");
      ASSERT_TRUE(files_.OpenForReading(name)) << name;
      fs::rename(board_.Path("Rg/Vexo"), board_.Path("Rg/Gone"));
      const Status status = op.run(files_, name);
      const Status fresh =
          op.run(HostFileSystem(env_, board_.Path("Rg")), name);
      ASSERT_FALSE(status) << op.name << " " << name;
      ASSERT_FALSE(fresh) << op.name << " " << name;
      EXPECT_EQ(status.failure().Description(), "Path not found")
          << op.name << " " << name;
      EXPECT_EQ(status.failure().host_path, fresh.failure().host_path)
          << op.name << " " << name;
      EXPECT_EQ(status.failure().reason, fresh.failure().reason)
          << op.name << " " << name;
      EXPECT_EQ(board_.List("Rg"), std::vector<std::string>({"Gone"}))
          << op.name << " " << name;
      fs::remove_all(board_.Path("Rg/Gone"));
    }
  }
}

// A directory that another spelling of the name comes to since is the one
// used, as a first look would find it, whether the directories known went
// as deep as the name or not.
TEST_F(HostFileSystemTest, ADirectoryMadeSinceInAnotherCaseIsFound) {
  for (std::string_view first : {"C:\\RG\\VEXO\\VEXO.CFG", "C:\\RG\\X.TXT"}) {
    TempDir board;
    board.Write("Rg/Vexo/VEXO.CFG", "old!");
    board.Write("Rg/X.TXT", "x");
    MapEnvironment env{{"VEXO_DRIVE_C", board.path()}};
    HostFileSystem files(env);
    ASSERT_TRUE(files.OpenForReading(first)) << first;
    fs::rename(board.Path("Rg"), board.Path("Old"));
    board.Write("rg/VEXO/vexo.cfg", "new!");
    auto bytes = files.ReadRecord("C:\\RG\\VEXO\\VEXO.CFG", 4);
    ASSERT_TRUE(bytes) << first;
    EXPECT_EQ(*bytes, "new!") << first;
  }
}

// Files are never taken as known: those a run makes, removes or replaces in
// a known directory are found, or missed, as the host has them now, in any
// case of letters.
TEST_F(HostFileSystemTest, FilesAreLookedAtEachTime) {
  ASSERT_TRUE(files_.OpenForReading("C:\\RG\\VEXO\\VEXO.CFG"));
  ASSERT_TRUE(files_.WriteRecord("C:\\RG\\VEXO\\New.Dat", "new!"));
  EXPECT_EQ(board_.Read("Rg/Vexo/New.Dat"), "new!");
  auto made = files_.ReadRecord("C:\\RG\\VEXO\\NEW.DAT", 4);
  ASSERT_TRUE(made);
  EXPECT_EQ(*made, "new!");
  ASSERT_TRUE(files_.Delete("C:\\RG\\VEXO\\VEXO.CFG"));
  auto gone = files_.OpenForReading("C:\\RG\\VEXO\\VEXO.CFG");
  ASSERT_FALSE(gone);
  EXPECT_EQ(gone.failure().Description(), "File not found");
  board_.MakeDir("Rg/Vexo/vexo.cfg");
  auto directory = files_.OpenForReading("C:\\RG\\VEXO\\VEXO.CFG");
  ASSERT_FALSE(directory);
  EXPECT_EQ(directory.failure().Description(), "Path/File access error");
}

// The host's looks at entries failing as on a failing disk: one kind of
// look, on the paths whose last component is `entry` (any path when it is
// empty), fails with EIO while this lives.
class FailingLooks {
 public:
  enum class Look { Stat, Lstat, OpenDir, ReadDir };
  FailingLooks(Look look, std::string entry) : saved_(HostLookups()) {
    look_ = look;
    entry_ = std::move(entry);
    LookupCalls& calls = HostLookups();
    calls.stat_path = [](const char* path, struct stat* st) {
      return Fails(Look::Stat, path) ? -1 : ::stat(path, st);
    };
    calls.lstat_path = [](const char* path, struct stat* st) {
      return Fails(Look::Lstat, path) ? -1 : ::lstat(path, st);
    };
    calls.open_dir = [](const char* path) {
      return Fails(Look::OpenDir, path) ? nullptr : ::opendir(path);
    };
    calls.read_dir = [](DIR* dir) {
      return Fails(Look::ReadDir, "") ? nullptr : ::readdir(dir);
    };
  }
  ~FailingLooks() { HostLookups() = saved_; }
  FailingLooks(const FailingLooks&) = delete;
  FailingLooks& operator=(const FailingLooks&) = delete;

 private:
  static bool Fails(Look look, std::string_view path) {
    if (look != look_ || !path.ends_with(entry_)) return false;
    errno = EIO;
    return true;
  }
  static inline Look look_;
  static inline std::string entry_;
  LookupCalls saved_;
};

// A look at a name's entries that fails is no missing entry: every
// operation on the name fails with the host's failure, and none makes a
// file beside the one there ("VEXO.CFG" beside "vexo.cfg") or replaces it
// with a file of another mode.
TEST_F(HostFileSystemTest, ALookThatFailsIsNoMissingEntry) {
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
    for (const auto& op : kOperations) {
      const bool replaces = std::find(replacements.begin(), replacements.end(),
                                      op.name) != replacements.end();
      if (c.replacements_only && !replaces) continue;
      TempDir board;
      board.Write("Rg/Vexo/vexo.cfg", "old!");
      fs::permissions(board.Path("Rg/Vexo/vexo.cfg"),
                      fs::perms::owner_read | fs::perms::owner_write |
                          fs::perms::group_read);
      MapEnvironment env{{"VEXO_DRIVE_C", board.path()}};
      HostFileSystem files(env);
      Status status;
      {
        FailingLooks failing(c.look, c.entry);
        status = op.run(files, "C:\\RG\\VEXO\\VEXO.CFG");
      }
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


// What stands at a name, looked at without opening it: a directory's name
// may end in a separator, and only a missing last entry is no failure.
TEST_F(HostFileSystemTest, AnEntryIsLookedAtWithoutOpeningIt) {
  board_.MakeDir("Rg/Misc");
  using Kind = HostEntry::Kind;
  const struct {
    std::string_view name;
    Kind kind;
    std::string_view path;  // inside the board
  } found[] = {
      {"C:\\RG\\VEXO\\vexo.cfg", Kind::File, "Rg/Vexo/VEXO.CFG"},
      {"C:\\RG\\MISC\\", Kind::Directory, "Rg/Misc"},
      {"C:/rg/misc", Kind::Directory, "Rg/Misc"},
      {"VEXO\\VEXO.LOG", Kind::Missing, "Rg/Vexo/VEXO.LOG"},
  };
  for (const auto& c : found) {
    Result<HostEntry> entry = files_.Entry(c.name);
    ASSERT_TRUE(entry) << c.name;
    EXPECT_EQ(entry->kind, c.kind) << c.name;
    EXPECT_EQ(entry->host_path, board_.Path(c.path)) << c.name;
    EXPECT_EQ(entry->readable, c.kind != Kind::Missing) << c.name;
    EXPECT_EQ(entry->writable, c.kind != Kind::Missing) << c.name;
  }
  for (std::string_view missing : {"C:\\RG\\LOGS\\SYSOP.LOG", "D:\\RG\\"}) {
    Result<HostEntry> entry = files_.Entry(missing);
    ASSERT_FALSE(entry) << missing;
    EXPECT_EQ(entry.failure().kind, FailureKind::PathNotFound) << missing;
  }
}

TEST_F(HostFileSystemTest, AnEntryTellsADirectoryThatRefusesNewFiles) {
  if (geteuid() == 0) GTEST_SKIP() << "root is refused by no directory's mode";
  board_.MakeDir("Rg/Misc");
  fs::permissions(board_.Path("Rg/Misc"),
                  fs::perms::owner_read | fs::perms::owner_exec);
  Result<HostEntry> entry = files_.Entry("C:\\RG\\MISC\\");
  fs::permissions(board_.Path("Rg/Misc"), fs::perms::owner_all);
  ASSERT_TRUE(entry);
  EXPECT_TRUE(entry->readable);
  EXPECT_FALSE(entry->writable);
}

}  // namespace
}  // namespace vexo
