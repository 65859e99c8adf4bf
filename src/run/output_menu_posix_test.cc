// The output menu's files on a POSIX host, whose modes keep the password
// from other users.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "doubles/faulty_file_system.h"
#include "run/output_menu_test.h"

namespace vexo {
namespace {

// The menu (its auto-validation record) and the password file hold the
// password: made new, each is its owner's alone from its first byte, its
// temporary file too, whatever the umask would let others read. A file
// there keeps its mode.
TEST_F(OutputMenuTest, NewFilesThatHoldThePasswordAreTheOwnersAlone) {
  namespace fs = std::filesystem;
  const mode_t umask_was = ::umask(022);
  Set(Toggle::AcceptNormal, kYes);
  FaultyFileSystem disk(files);
  // Each temporary file of the two, with its mode, as each write found it.
  std::vector<std::pair<std::string, fs::perms>> written;
  for (const auto& [name, where] :
       {std::pair{"RG\\MENUS\\VEXOMENU.MNU", "RG/MENUS"},
        std::pair{"RG\\MISC\\VXPWD.ASC", "RG/MISC"}}) {
    disk.Before(
        FileOp::Write, name, [this, &written, where = std::string(where)] {
          for (const auto& entry : fs::directory_iterator(dir.Path(where))) {
            const std::string file = entry.path().filename().string();
            if (file.find(".tmp") != std::string::npos)
              written.emplace_back(file, entry.status().permissions());
          }
        });
  }
  Session on_disk(host.Over(disk), screen);
  on_disk.config = session.config;
  on_disk.config_dir = session.config_dir;
  on_disk.log.Open(disk, clock, "CFG\\VEXO.LOG");
  const fs::perms owners = fs::perms::owner_read | fs::perms::owner_write;
  const fs::perms shared =
      owners | fs::perms::group_read | fs::perms::others_read;
  WriteOutputMenu(on_disk, kNormal);
  for (const char* file : {"RG/MENUS/VEXOMENU.MNU", "RG/MISC/VXPWD.ASC"})
    EXPECT_EQ(fs::status(dir.Path(file)).permissions(), owners) << file;
  ASSERT_FALSE(written.empty());
  bool menu = false, password = false;
  for (const auto& [file, perms] : written) {
    EXPECT_EQ(perms, owners) << file;
    menu = menu || file.starts_with("VEXOMENU.MNU.tmp");
    password = password || file.starts_with("VXPWD.ASC.tmp");
  }
  EXPECT_TRUE(menu && password);
  for (const char* file : {"RG/MENUS/VEXOMENU.MNU", "RG/MISC/VXPWD.ASC"})
    fs::permissions(dir.Path(file), shared);
  WriteOutputMenu(on_disk, kNormal);
  for (const char* file : {"RG/MENUS/VEXOMENU.MNU", "RG/MISC/VXPWD.ASC"})
    EXPECT_EQ(fs::status(dir.Path(file)).permissions(), shared) << file;
  ::umask(umask_was);
}

}  // namespace
}  // namespace vexo
