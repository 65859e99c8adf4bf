#include "console/screen_buffer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vexo {
namespace {

TEST(ScreenBuffer, WritesInTheCurrentColoursAndWrapPastColumn80) {
  ScreenBuffer screen;
  screen.SetColours(kYellow, kRed);
  screen.MoveCursor(3, 78);
  screen.Write("abcd");
  EXPECT_EQ(screen.Text(3, 78, 3), "abc");
  EXPECT_EQ(screen.Text(4, 1, 1), "d");
  EXPECT_EQ(screen.At(4, 1), (Cell{'d', kYellow, kRed}));
  EXPECT_EQ(screen.cursor_row(), 4);
  EXPECT_EQ(screen.cursor_column(), 2);
  screen.SetForeground(kWhite);  // the background stays
  screen.Write("e");
  EXPECT_EQ(screen.At(4, 2), (Cell{'e', kWhite, kRed}));
}

TEST(ScreenBuffer, ClearScreenBlanksInTheCurrentBackgroundAndGoesHome) {
  ScreenBuffer screen;
  screen.MoveCursor(10, 10);
  screen.Write("gone");
  screen.SetColours(kLightGrey, kBlue);
  screen.ClearScreen();
  for (int row : {1, 10, 25}) {
    for (int column : {1, 10, 80}) {
      EXPECT_EQ(screen.At(row, column), (Cell{' ', kLightGrey, kBlue}))
          << "row " << row << " column " << column;
    }
  }
  EXPECT_EQ(screen.cursor_row(), 1);
  EXPECT_EQ(screen.cursor_column(), 1);
  EXPECT_EQ(screen.last_row_used(), 0);
}

TEST(ScreenBuffer, LineEndOnTheLastRowScrolls) {
  ScreenBuffer screen;
  std::vector<std::string> seen;
  screen.on_scroll = [&seen](const ScreenRow& row) {
    seen.push_back(std::string{static_cast<char>(row[0].byte),
                               static_cast<char>(row[5].byte)});
  };
  for (int i = 1; i <= 26; ++i) screen.WriteLine("line " + std::to_string(i));
  EXPECT_EQ(screen.Text(1, 1, 6), "line 3");
  EXPECT_EQ(screen.Text(24, 1, 7), "line 26");
  ASSERT_EQ(screen.scrolled_off().size(), 2u);
  EXPECT_EQ(seen, (std::vector<std::string>{"l1", "l2"}));
  EXPECT_EQ(screen.cursor_row(), 25);
  EXPECT_EQ(screen.last_row_used(), 24);
}

TEST(ScreenBuffer, RowScrolledInTakesTheCurrentBackground) {
  ScreenBuffer screen;
  screen.SetColours(kWhite, kRed);
  screen.MoveCursor(25, 1);
  screen.WriteLine("last");
  EXPECT_EQ(screen.Text(24, 1, 4), "last");
  EXPECT_EQ(screen.At(25, 40), (Cell{' ', kWhite, kRed}));
}

TEST(ScreenBuffer, TheCursorKeepsTheShapeLastShownWhileHidden) {
  ScreenBuffer screen;
  EXPECT_TRUE(screen.cursor_visible());
  EXPECT_EQ(screen.cursor_shape(), std::nullopt);  // the host's own shape
  screen.ShowCursor(3, 8);
  screen.HideCursor();
  screen.ClearScreen();
  EXPECT_FALSE(screen.cursor_visible());
  EXPECT_EQ(screen.cursor_shape(), (CursorShape{3, 8}));
  screen.ShowCursor(0, 7);
  EXPECT_TRUE(screen.cursor_visible());
  EXPECT_EQ(screen.cursor_shape(), (CursorShape{0, 7}));
}

}  // namespace
}  // namespace vexo
