#include "console/blocks.h"

#include "console/screen_buffer.h"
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
  ScreenBuffer screen;
  WriteCentred(screen, 12, "Saving...");
  WriteCentred(screen, 12, "   Saved   ");
  EXPECT_EQ(screen.Text(12, 35, 13), "    Saved    ");
  EXPECT_EQ(screen.cursor_column(), 47);
}

TEST(FramedBox, EdgesCornersAndBlankInterior) {
  ScreenBuffer screen;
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
  ScreenBuffer screen;
  DrawFramedBox(screen, 5, 1, 21, 80);
  EXPECT_EQ(screen.At(5, 80).byte, 187);
  EXPECT_EQ(screen.At(21, 80).byte, 188);
  EXPECT_EQ(screen.At(6, 1).byte, 186);
  EXPECT_EQ(screen.At(6, 2).byte, ' ');  // nothing wrapped into the next row
}

TEST(InvalidKeyTone, IsOneTickAt370Hz) {
  ScreenBuffer screen;
  InvalidKeyTone(screen);
  EXPECT_EQ(screen.tones(), (std::vector<ToneEvent>{{370, 1}}));
}

TEST(ScreenBuffer, LineEndOnTheLastRowScrolls) {
  ScreenBuffer screen;
  for (int i = 1; i <= 26; ++i) screen.WriteLine("line " + std::to_string(i));
  EXPECT_EQ(screen.Text(1, 1, 6), "line 3");
  EXPECT_EQ(screen.Text(24, 1, 7), "line 26");
  ASSERT_EQ(screen.scrolled_off().size(), 2u);
  EXPECT_EQ(screen.cursor_row(), 25);
}

TEST(ScreenBuffer, KeysRunOutAsAClosedKeyboard) {
  ScreenBuffer screen;
  screen.Type(keys::kUp);
  EXPECT_EQ(screen.WaitKey(), keys::kUp);
  EXPECT_EQ(screen.PollKey(), std::nullopt);
  EXPECT_THROW(screen.WaitKey(), KeyboardClosed);
}

}  // namespace
}  // namespace vexo
