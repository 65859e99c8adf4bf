// DOS names on a POSIX host: letter case matched in the directory,
// symbolic links, the host's root, and the host's words.
#include "platform/dos_names.h"

#include <filesystem>

#include "doubles/map_environment.h"
#include "gtest/gtest.h"
#include "support/temp_dir.h"

namespace vexo {
namespace {

using support::TempDir;
// A leading separator starts at the host's root.
TEST(ResolveDosNameOnPosix, ALeadingSeparatorIsTheHostsRoot) {
  TempDir dir;
  MapEnvironment env;
  EXPECT_EQ(*ResolveDosName("\\etc\\passwd", env, dir.path()), "/etc/passwd");
}

// An entry there as spelled is the one taken, even a symbolic link that
// leads nowhere; only a name with no entry of its spelling is matched in
// another case. A directory of the name must lead to a directory.
TEST(ResolveDosNameOnPosix, EntriesAsSpelledComeBeforeOtherCases) {
  namespace fs = std::filesystem;
  TempDir dir;
  dir.Write("real/log.txt", "x");
  dir.Write("new.txt", "x");
  fs::create_symlink("real", dir.Path("to_real"));
  fs::create_symlink("nowhere", dir.Path("NEW.TXT"));
  fs::create_symlink("nowhere", dir.Path("broken"));
  fs::create_symlink("loop", dir.Path("loop"));
  MapEnvironment env;
  const struct {
    std::string_view dos;
    std::string host;
  } found[] = {
      {"TO_REAL\\LOG.TXT", "to_real/log.txt"},
      {"NEW.TXT", "NEW.TXT"},  // the link, not new.txt
      {"New.Txt", "NEW.TXT"},  // the first in byte order of the two
      {"NEW.txt", "NEW.TXT"},
      {"BROKEN", "broken"},
  };
  for (const auto& c : found) {
    auto host = ResolveDosName(c.dos, env, dir.path());
    ASSERT_TRUE(host) << c.dos;
    EXPECT_EQ(*host, dir.Path(c.host)) << c.dos;
  }
  const struct {
    std::string_view dos;
    std::string host;
    std::string_view reason;
  } missing[] = {
      {"BROKEN\\X", "broken/X", "No such file or directory"},
      {"NEW.TXT\\X", "NEW.TXT/X", "No such file or directory"},
      {"NEW.TXT.\\X", "NEW.TXT./X", "No such file or directory"},
      {"new.txt\\X", "new.txt/X", "Not a directory"},
      {"LOOP\\X", "loop/X", "Too many levels of symbolic links"},
  };
  for (const auto& c : missing) {
    auto host = ResolveDosName(c.dos, env, dir.path());
    ASSERT_FALSE(host) << c.dos;
    EXPECT_EQ(host.failure().Description(), "Path not found") << c.dos;
    EXPECT_EQ(host.failure().host_path, dir.Path(c.host)) << c.dos;
    EXPECT_EQ(host.failure().reason, c.reason) << c.dos;
  }
}

// What a resolve tells of the name's end: a directory, no directory (a
// file, a link that leads nowhere, a file yet to be made), or nothing when
// it did not look (a name without a drive that names its start).
TEST(ResolveDosNameOnPosix, TellsWhetherTheNameEndsInADirectory) {
  namespace fs = std::filesystem;
  using End = ResolvedName::End;
  TempDir dir;
  dir.Write("rg/vexo/VEXO.CFG", "x");
  fs::create_symlink("vexo", dir.Path("rg/link"));
  fs::create_symlink("nowhere", dir.Path("rg/broken"));
  MapEnvironment env{{"VEXO_DRIVE_C", dir.path()}};
  const struct {
    std::string_view dos;
    End end;
  } cases[] = {
      {"C:", End::Directory},
      {"C:\\RG\\VEXO\\", End::Directory},
      {"C:\\RG\\LINK", End::Directory},
      {"C:\\RG\\VEXO\\..", End::Directory},
      {"C:\\RG\\VEXO\\VEXO.CFG", End::NoDirectory},
      {"C:\\RG\\VEXO\\NEW.CFG", End::NoDirectory},
      {"C:\\RG\\BROKEN", End::NoDirectory},
      {"RG\\.", End::Directory},
      {"\\", End::Unknown},
  };
  for (const auto& c : cases) {
    auto name = ResolveDosName(c.dos, env, dir.path(), /*known=*/nullptr);
    ASSERT_TRUE(name) << c.dos;
    EXPECT_EQ(name->end, c.end) << c.dos;
    EXPECT_FALSE(name->known) << c.dos;
  }
}

// Directories found once are taken as found, by the name as spelled;
// files never are, and a drive's directory only where it is there as the
// drive spells it.
TEST(ResolveDosNameOnPosix, KnownDirectoriesAreNotLookedAtAgain) {
  namespace fs = std::filesystem;
  TempDir dir;
  dir.Write("Rg/Vexo/VEXO.CFG", "x");
  MapEnvironment env{{"VEXO_DRIVE_C", dir.path()},
                     {"VEXO_DRIVE_D", dir.Path("RG")}};
  KnownDirectories known;
  const std::string cfg = "C:\\RG\\VEXO\\VEXO.CFG";
  auto first = ResolveDosName(cfg, env, dir.path(), &known);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->path, dir.Path("Rg/Vexo/VEXO.CFG"));
  EXPECT_FALSE(first->known);
  auto again = ResolveDosName(cfg, env, dir.path(), &known);
  ASSERT_TRUE(again);
  EXPECT_EQ(again->path, first->path);
  EXPECT_EQ(again->end, ResolvedName::End::NoDirectory);
  EXPECT_TRUE(again->known);

  // The file is looked at each time: it is no directory.
  auto inside = ResolveDosName(cfg + "\\X", env, dir.path(), &known);
  ASSERT_FALSE(inside);
  EXPECT_EQ(inside.failure().reason, "Not a directory");
  // C:\RG came to Rg, but D: names RG, which is not there.
  auto drive = ResolveDosName("D:\\X", env, dir.path(), &known);
  ASSERT_FALSE(drive);
  EXPECT_EQ(drive.failure().Description(), "Path not found");

  // Gone since: still known, until forgotten.
  fs::rename(dir.Path("Rg"), dir.Path("Old"));
  auto trusted = ResolveDosName(cfg, env, dir.path(), &known);
  ASSERT_TRUE(trusted);
  EXPECT_EQ(trusted->path, first->path);
  known.Clear();
  auto looked = ResolveDosName(cfg, env, dir.path(), &known);
  ASSERT_FALSE(looked);
  EXPECT_EQ(looked.failure().Description(), "Path not found");
}

}  // namespace
}  // namespace vexo
