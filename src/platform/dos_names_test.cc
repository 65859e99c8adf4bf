#include "platform/dos_names.h"

#include <filesystem>

#include "doubles/map_environment.h"
#include "gtest/gtest.h"
#include "support/temp_dir.h"

namespace vexo {
namespace {

using support::TempDir;
TEST(SplitDosName, DriveRootAndComponents) {
  const struct {
    std::string_view dos;
    char drive;
    bool from_root;
    std::vector<std::string_view> components;
  } cases[] = {
      {"C:\\RG\\SYSOP.LOG", 'C', false, {"RG", "SYSOP.LOG"}},
      {"c:rg/Sysop.Log", 'C', false, {"rg", "Sysop.Log"}},
      {"C:", 'C', false, {}},
      {"\\ETC\\PASSWD", 0, true, {"ETC", "PASSWD"}},
      {"/etc//passwd/", 0, true, {"etc", "passwd"}},
      {".\\VEXO.CFG", 0, false, {".", "VEXO.CFG"}},
      {"RG\\\\SYSOP.LOG", 0, false, {"RG", "SYSOP.LOG"}},
      {"VEXO.LOG", 0, false, {"VEXO.LOG"}},
  };
  for (const auto& c : cases) {
    auto parts = SplitDosName(c.dos);
    ASSERT_TRUE(parts) << c.dos;
    EXPECT_EQ(parts->drive, c.drive) << c.dos;
    EXPECT_EQ(parts->from_root, c.from_root) << c.dos;
    EXPECT_EQ(parts->components, c.components) << c.dos;
  }
  for (std::string_view bad : {"", "1:FOO", "::", "\xe9:X"}) {
    auto parts = SplitDosName(bad);
    ASSERT_FALSE(parts) << bad;
    EXPECT_EQ(parts.failure().Description(), "Bad file name") << bad;
  }
}

TEST(IsBadComponent, ControlBytesAndTheBytesDosRefuses) {
  using namespace std::literals;
  for (std::string_view bad : {"BAD?NAME"sv, "*.LOG"sv, "A\"B"sv, "<"sv, ">"sv,
                               "|"sv, "C:"sv, "TAB\t"sv, "NUL\0"sv, "\x1f"sv}) {
    EXPECT_TRUE(IsBadComponent(bad)) << bad;
  }
  for (std::string_view good :
       {"SYSOP.LOG", "My Board", "\x82t\x82", "..", "#1~", "\x7f"}) {
    EXPECT_FALSE(IsBadComponent(good)) << good;
  }
}

TEST(ResolveDosName, DosNamesMapToHostPaths) {
  TempDir dir;
  MapEnvironment env;
  dir.Write("rg/sysop.log", "x");
  dir.Write("Mixed/Case.Txt", "x");
  env.Set("VEXO_DRIVE_C", dir.path());
  const struct {
    std::string_view dos;
    std::string host;
  } cases[] = {
      {"C:\\RG\\SYSOP.LOG", dir.Path("rg/sysop.log")},
      {"c:/rg/Sysop.Log", dir.Path("rg/sysop.log")},
      {"C:RG\\SYSOP.LOG", dir.Path("rg/sysop.log")},
      {"RG\\\\SYSOP.LOG", dir.Path("rg/sysop.log")},
      {".\\MIXED\\CASE.TXT", dir.Path("./Mixed/Case.Txt")},
      {"MIXED\\NEW.TXT", dir.Path("Mixed/NEW.TXT")},  // created as spelled
  };
  for (const auto& c : cases) {
    auto host = ResolveDosName(c.dos, env, dir.path());
    ASSERT_TRUE(host) << c.dos;
    EXPECT_EQ(std::filesystem::path(*host).lexically_normal(),
              std::filesystem::path(c.host).lexically_normal())
        << c.dos;
  }
}

// On DOS ".." at a drive's root stays at the root: a Renegade directory of
// C:\..\..\ is the root of drive C, never a directory above the one the
// drive is mapped to. A name relative to the current directory climbs as
// the host's names do.
TEST(ResolveDosName, DotDotStaysOnItsDrive) {
  TempDir dir;
  dir.Write("up/c/rg/menus/x", "x");
  MapEnvironment env{{"VEXO_DRIVE_C", dir.Path("up/c")}};
  const struct {
    std::string_view dos;
    std::string host;
  } cases[] = {
      {"C:\\..\\..\\VEXO.MNU", dir.Path("up/c/VEXO.MNU")},
      {"C:..\\VEXO.MNU", dir.Path("up/c/VEXO.MNU")},
      {"C:/RG/../../../VEXO.MNU", dir.Path("up/c/VEXO.MNU")},
      {"C:\\RG\\MENUS\\..\\.\\VEXO.MNU", dir.Path("up/c/rg/VEXO.MNU")},
      {"C:\\RG\\..\\RG\\MENUS\\..\\..\\..", dir.Path("up/c")},
      {"..\\VEXO.MNU", dir.Path("up/c/VEXO.MNU")},  // from up/c/rg
      {"..\\..\\..\\VEXO.MNU", dir.Path("VEXO.MNU")},
  };
  for (const auto& c : cases) {
    auto host = ResolveDosName(c.dos, env, dir.Path("up/c/rg"));
    ASSERT_TRUE(host) << c.dos;
    EXPECT_EQ(std::filesystem::weakly_canonical(*host),
              std::filesystem::weakly_canonical(c.host))
        << c.dos;
  }
}

}  // namespace
}  // namespace vexo
