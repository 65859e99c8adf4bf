#include "console/blocks.h"

#include "doubles/scripted_console.h"
#include "gtest/gtest.h"

namespace vexo {
namespace {

TEST(CentredColumn, HalfwayGoesToTheEvenColumn) {
  const struct {
    std::size_t length;
    int column;
  } cases[] = {{9, 36}, {11, 36}, {13, 34}, {24, 29}, {48, 17}, {65, 8}};
  for (const auto& c : cases)
    EXPECT_EQ(CentredColumn(c.length), c.column) << "length " << c.length;
}

TEST(WriteCentred, ElevenCharactersCoverNine) {
  ScriptedConsole screen;
  WriteCentred(screen, 12, "Saving...");
  WriteCentred(screen, 12, "   Saved   ");
  EXPECT_EQ(screen.Text(12, 35, 13), "    Saved    ");
  EXPECT_EQ(screen.cursor_column(), 47);
}

TEST(FramedBox, EdgesCornersAndBlankInterior) {
  ScriptedConsole screen;
  screen.MoveCursor(10, 30);
  screen.Write("covered");
  screen.SetColours(kLightBlue, kBlack);
  DrawFramedBox(screen, 4, 20, 17, 60);
  EXPECT_EQ(screen.Text(4, 20, 41), "\xC9" + std::string(39, '\xCD') + "\xBB");
  EXPECT_EQ(screen.Text(17, 20, 41), "\xC8" + std::string(39, '\xCD') + "\xBC");
  for (int r = 5; r <= 16; ++r) {
    EXPECT_EQ(screen.Text(r, 20, 41), "\xBA" + std::string(39, ' ') + "\xBA")
        << "row " << r;
  }
  EXPECT_EQ(screen.At(4, 19).byte, ' ');
  EXPECT_EQ(screen.At(4, 61).byte, ' ');
  EXPECT_EQ(screen.At(10, 30).foreground, kLightBlue);
}

TEST(FramedBox, RightEdgeMayStandInColumn80) {
  ScriptedConsole screen;
  DrawFramedBox(screen, 5, 1, 21, 80);
  EXPECT_EQ(screen.At(5, 80).byte, 187);
  EXPECT_EQ(screen.At(21, 80).byte, 188);
  EXPECT_EQ(screen.At(6, 1).byte, 186);
  EXPECT_EQ(screen.At(6, 2).byte, ' ');  // nothing wrapped into the next row
}

TEST(DrawFrame, TitleAndFooterStandCentredOverTheEdgesInYellowOnRed) {
  ScriptedConsole screen;
  DrawFrame(screen, {.top = 4,
                     .left = 20,
                     .bottom = 17,
                     .right = 60,
                     .title = " VEXO Config ",
                     .footer = " Please select the menu "});
  EXPECT_EQ(screen.Text(4, 33, 15), "\xCD VEXO Config \xCD");
  EXPECT_EQ(screen.Text(17, 28, 26), "\xCD Please select the menu \xCD");
  const struct {
    int row, column, foreground, background;
  } cells[] = {{4, 33, kLightBlue, kBlack},  {4, 34, kYellow, kRed},
               {4, 46, kYellow, kRed},       {4, 47, kLightBlue, kBlack},
               {10, 40, kLightBlue, kBlack}, {17, 29, kYellow, kRed},
               {17, 53, kLightBlue, kBlack}};
  for (const auto& c : cells) {
    EXPECT_EQ(screen.At(c.row, c.column).foreground, c.foreground)
        << "row " << c.row << " column " << c.column;
    EXPECT_EQ(screen.At(c.row, c.column).background, c.background)
        << "row " << c.row << " column " << c.column;
  }
  EXPECT_EQ(screen.foreground(), kYellow);
  EXPECT_EQ(screen.background(), kRed);
}

TEST(DrawFrame, WithoutTextsLeavesLightBlueOnBlack) {
  ScriptedConsole screen;
  screen.SetColours(kWhite, kRed);
  DrawFrame(screen, {.top = 8, .left = 10, .bottom = 14, .right = 70});
  EXPECT_EQ(screen.Text(8, 10, 61), "\xC9" + std::string(59, '\xCD') + "\xBB");
  EXPECT_EQ(screen.At(8, 40).foreground, kLightBlue);
  EXPECT_EQ(screen.At(8, 40).background, kBlack);
  EXPECT_EQ(screen.foreground(), kLightBlue);
  EXPECT_EQ(screen.background(), kBlack);
}

TEST(DrawFramedScreen, ClearsWhatStoodOutsideTheBox) {
  ScriptedConsole screen;
  screen.MoveCursor(1, 1);
  screen.Write("left over");
  DrawFramedScreen(screen, {.top = 7, .left = 10, .bottom = 14, .right = 70});
  EXPECT_EQ(screen.RowText(1), std::string(80, ' '));
  EXPECT_EQ(screen.At(7, 10).byte, 201);
}

TEST(InvalidKeyTone, IsOneTickAt370Hz) {
  ScriptedConsole screen;
  InvalidKeyTone(screen);
  EXPECT_EQ(screen.tones(), (std::vector<ToneEvent>{{370, 1}}));
}

}  // namespace
}  // namespace vexo
