#include "app/usage.h"

#include "core/banner.h"
#include "doubles/scripted_console.h"
#include "gtest/gtest.h"
#include "support/samples.h"
#include "support/screen_checks.h"

namespace vexo {
namespace {

TEST(UsageScreen, EveryCellAsTheSysopSeesIt) {
  ScriptedConsole screen;
  screen.MoveCursor(3, 3);
  screen.Write("left over");
  ShowUsage(screen);
  support::ExpectGolden("screens/usage.txt", support::ScreenDump(screen));
  for (int r = 1; r <= 4; ++r) {
    EXPECT_EQ(screen.Text(r, 1, static_cast<int>(kBanner[r - 1].size())),
              kBanner[r - 1]);
  }
  EXPECT_EQ(screen.Text(3, 3, 9),
            std::string(kBanner[2]).substr(2, 9));  // cleared first
  // The frame fills whole rows: its right edge stands in column 80.
  EXPECT_EQ(screen.At(5, 80).byte, 187);
  EXPECT_EQ(screen.At(12, 80).byte, 186);
  EXPECT_EQ(screen.Text(7, 3, 7), "Usage: ");
  EXPECT_EQ(screen.At(7, 10).foreground, kYellow);
  EXPECT_EQ(screen.cursor_row(), 22);
  EXPECT_EQ(screen.cursor_column(), 1);
}

}  // namespace
}  // namespace vexo
