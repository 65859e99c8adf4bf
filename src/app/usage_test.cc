#include "app/usage.h"

#include "console/screen_buffer.h"
#include "core/banner.h"
#include "gtest/gtest.h"

namespace vexo {
namespace {

// One run of cells of one colour.
struct Span {
  int row, column;
  std::string_view text;
  int colour;
};

TEST(UsageScreen, EveryCellAsTheSysopSeesIt) {
  ScreenBuffer screen;
  screen.MoveCursor(3, 3);
  screen.Write("left over");
  ShowUsage(screen);
  for (int r = 1; r <= 4; ++r) {
    EXPECT_EQ(screen.Text(r, 1, static_cast<int>(kBanner[r - 1].size())),
              kBanner[r - 1]);
  }
  EXPECT_EQ(screen.Text(3, 3, 9),
            std::string(kBanner[2]).substr(2, 9));  // cleared first
  EXPECT_EQ(screen.Text(5, 1, 80), "\xC9" + std::string(78, '\xCD') + "\xBB");
  EXPECT_EQ(screen.Text(21, 1, 80), "\xC8" + std::string(78, '\xCD') + "\xBC");
  EXPECT_EQ(screen.At(6, 1).foreground, kLightBlue);
  const Span spans[] = {
      {7, 3, "Usage: ", kLightGrey},
      {7, 10, "VEXO ", kYellow},
      {7, 15, "<option>", kLightCyan},
      {8, 3, "Option:", kLightGrey},
      {9, 3, "     VEXO ", kYellow},
      {9, 13, "/INIT            ", kLightCyan},
      {9, 30, "- Use this if this is your first time run.", kLightGrey},
      {10, 13, "/CONFIG          ", kLightCyan},
      {10, 30, "- This will put you into VEXO Configuration Menu.", kLightGrey},
      {11, 30, "- This will make VEXO to search of VEXO.CFG on a", kLightGrey},
      {12, 32, "current directory.  If not found, then VEXO", kLightGrey},
      {13, 32, "will exit to DOS.", kLightGrey},
      {14, 13, "/ENV             ", kLightCyan},
      {15, 32, "specified in DOS SET command.  If not found,", kLightGrey},
      {16, 32, "then VEXO will exit to DOS.  The environment", kLightGrey},
      {17, 32, "command is `SET VEXOCFG=<Directory name>'.", kLightGrey},
      {18, 3, "     VEXO ", kYellow},
      {18, 13, "/PATH=<dir>      ", kLightCyan},
      {18, 30, "- If you don't want to use /CURRENT or /ENV, then", kLightGrey},
      {19, 32, "use this one.", kLightGrey},
  };
  for (const Span& s : spans) {
    EXPECT_EQ(screen.Text(s.row, s.column, static_cast<int>(s.text.size())),
              s.text)
        << "row " << s.row;
    for (int c = s.column; c < s.column + static_cast<int>(s.text.size());
         ++c) {
      EXPECT_EQ(screen.At(s.row, c).foreground, s.colour)
          << "row " << s.row << " column " << c;
    }
  }
  EXPECT_EQ(screen.At(12, 31).byte, ' ');
  EXPECT_EQ(screen.At(12, 80).byte, 186);  // the frame survives the text rows
  EXPECT_EQ(screen.cursor_row(), 22);
}

}  // namespace
}  // namespace vexo
