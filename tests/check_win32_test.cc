// vexo /CHECK as a sysop on Windows runs it from cmd.exe before the first
// caller: vexo.exe on a copy of the example board, its Windows names
// written with Windows's separator, nothing written.
#include <string>
#include <vector>

#include "binary_test.h"
#include "gtest/gtest.h"
#include "support/process.h"

namespace vexo {
namespace {

class CheckOnWindows : public ::testing::Test, public ExampleBoard {};

TEST_F(CheckOnWindows, TheExampleBoardHasNoProblemAndItsNamesAreWindowss) {
  const std::vector<std::string> dirs = {"RG/MENUS", "RG/MISC",
                                         "RG/VEXO/NODE1"};
  std::vector<std::vector<std::string>> before;
  for (const std::string& dir : dirs) before.push_back(board_.List(dir));
  const auto check = Vexo({"/CHECK", "/PATH=C:/RG/VEXO/NODE1/", "/NODE=1"},
                          "RG/VEXO/NODE1", support::Stderr::Apart);
  EXPECT_EQ(check.exit_status, 0) << check.out;
  EXPECT_EQ(check.err, "");
  EXPECT_TRUE(check.out.ends_with("\nno problems, no warnings\n")) << check.out;
  // Each Windows name the DOS names came to: in the board's folder, with
  // `\` alone, as Explorer and cmd.exe show it.
  int names = 0;
  const std::string& out = check.out;
  for (std::size_t at = out.find(" -> "); at != std::string::npos;
       at = out.find(" -> ", at + 4)) {
    const std::size_t end = out.find(": ", at);
    const std::string name = out.substr(at + 4, end - at - 4);
    EXPECT_TRUE(name.starts_with(board_.path())) << name;
    EXPECT_EQ(name.find('/'), std::string::npos) << name;
    ++names;
  }
  EXPECT_GT(names, 10) << check.out;
  for (std::size_t i = 0; i < dirs.size(); ++i)
    EXPECT_EQ(board_.List(dirs[i]), before[i]) << dirs[i];
}

}  // namespace
}  // namespace vexo
