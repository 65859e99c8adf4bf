// The display file on a POSIX host, whose modes say who may read it.
#include "run/display_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "support/board_session.h"

namespace vexo {
namespace {

// The file that takes the place of the one spelled otherwise on disk keeps
// that file's mode: whoever read it before reads it still.
TEST(DisplayFile, ReplacesTheFileAsSpelledOnDiskKeepingItsMode) {
  support::BoardSession<> board;
  board.dir.Write("CFG/VEXO.MSG",
                  support::CrLf({"MESSAGE AVOID_NONE", "body", "END MESSAGE"}));
  board.dir.Write("RG/MISC/VexoOut.asc", "earlier caller\r\n");
  chmod(board.dir.Path("RG/MISC/VexoOut.asc").c_str(), 0640);
  board.session.config_dir = "CFG\\";
  SetToggleDefaults(board.session.config);
  board.session.config.MiscPath = "RG\\MISC\\";
  board.session.config.MessageInputName = "VEXO";
  board.session.config.MessageOutputName = "VEXOOUT";
  board.OpenLog("CFG/VEXO.LOG");
  EXPECT_TRUE(
      WriteDisplayFile(board.session, "MESSAGE AVOID_NONE",
                       {"6045551234", "604-555-1234", CallerClass::Number},
                       {"JOHN SMITH", "604-555-1234", NodeNumber("1"), "555"}));
  EXPECT_EQ(board.dir.List("RG/MISC"), std::vector<std::string>{"VexoOut.asc"});
  struct stat st {};
  ASSERT_EQ(stat(board.dir.Path("RG/MISC/VexoOut.asc").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
}

}  // namespace
}  // namespace vexo
