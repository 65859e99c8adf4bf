#include "platform/host_file_system.h"

#include <filesystem>

#include "doubles/map_environment.h"
#include "gtest/gtest.h"
#include "support/file_operations.h"
#include "support/temp_dir.h"

namespace vexo {
namespace {

namespace fs = std::filesystem;
using support::kFileOperations;
using support::StatusOf;
using support::TempDir;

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
  for (const auto& op : kFileOperations) {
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

}  // namespace
}  // namespace vexo
