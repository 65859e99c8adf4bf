#include "screens/path_screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/screen_buffer.h"
#include "support/samples.h"
#include "support/screen_checks.h"

namespace vexo {
namespace {

using support::ExpectGolden;
using support::Fill;
using support::HasText;
using support::ScreenDump;

struct PathScreen : ::testing::Test, support::ScreenState<> {};

TEST_F(PathScreen, LayoutAsDrawn) {
  screen.Type(keys::kEsc);
  Drive(RunPathScreen);
  ExpectGolden("screens/path_screen.txt", ScreenDump(screen));
  EXPECT_TRUE(
      HasText(screen, 2, 28, " Path / Filename / Number ", kYellow, kRed));
  EXPECT_TRUE(
      HasText(screen, 24, 27, " ESC to return to main menu ", kYellow, kRed));
  // Every value area starts in column 26, behind its line's "[".
  for (const Field& f : kPathFields) {
    EXPECT_EQ(f.column, 26) << "field " << f.key;
    EXPECT_TRUE(
        HasText(screen, f.row, 4, std::string{f.key}, kLightCyan, kBlack))
        << "field " << f.key;
    EXPECT_TRUE(
        HasText(screen, f.row, 25, "[" + Fill(f.width), kLightGrey, kBlack))
        << "field " << f.key;
  }
}

TEST_F(PathScreen, ValuesShowOverTheFillBytes) {
  for (int i = 1; i <= 14; ++i) {
    record.String(static_cast<ConfigString>(i)) =
        std::string(1, static_cast<char>('a' + i));
  }
  record.AreaCode = "604";
  record.MainPath = "C:\\RG\\";
  screen.Type(keys::kEsc);
  Drive(RunPathScreen);
  EXPECT_TRUE(HasText(screen, 5, 26, "604", kLightMagenta, kBlack));
  EXPECT_TRUE(HasText(screen, 8, 26, "C:\\RG\\", kLightMagenta, kBlack));
  EXPECT_TRUE(HasText(screen, 8, 32, Fill(39) + "]", kLightGrey, kBlack));
  for (const Field& f : kPathFields) {
    if (f.setting == ConfigString::AreaCode ||
        f.setting == ConfigString::MainPath) {
      continue;
    }
    EXPECT_TRUE(HasText(screen, f.row, 26, record.String(f.setting),
                        kLightMagenta, kBlack))
        << "field " << f.key;
    EXPECT_TRUE(
        HasText(screen, f.row, 27, Fill(f.width - 1), kLightGrey, kBlack))
        << "field " << f.key;
  }
  EXPECT_FALSE(changes_made);
  EXPECT_TRUE(screen.tones().empty());
}

TEST_F(PathScreen, EachKeyEditsItsOwnSetting) {
  const struct {
    Key key;
    ConfigString setting;
  } cases[] = {{'1', ConfigString::AreaCode},
               {'2', ConfigString::SysopLogPath},
               {'7', ConfigString::CbvPath},
               {'8', ConfigString::MessageInputName},
               {'9', ConfigString::MessageOutputName},
               {'A', ConfigString::OutputMenuName},
               {'b', ConfigString::MainMenuName},
               {'B', ConfigString::MainMenuName},
               {'c', ConfigString::IgnoreListName},
               {'E', ConfigString::CbvBatchName},
               {'e', ConfigString::CbvBatchName}};
  for (const auto& c : cases) {
    support::ScreenState<> fresh;
    fresh.screen.Type({c.key, 'x', keys::kEnter, keys::kEsc});
    fresh.Drive(RunPathScreen);
    ConfigRecord expected;
    expected.String(c.setting) = "x";
    EXPECT_EQ(fresh.record, expected) << "key " << c.key;
    const Field& f = kPathFields[static_cast<std::size_t>(c.setting) - 1];
    EXPECT_TRUE(HasText(fresh.screen, f.row, 26, "x", kLightMagenta, kBlack))
        << "key " << c.key;
    EXPECT_TRUE(fresh.screen.tones().empty()) << "key " << c.key;
  }
}

TEST_F(PathScreen, KeysThatSelectNothingSoundTheTone) {
  const Key keys[] = {'F',
                      'Z',
                      'f',
                      '0',
                      '@',
                      '[',
                      keys::kUp,
                      keys::kDown,
                      keys::kEnter,
                      keys::kSpace,
                      keys::kBackspace,
                      keys::kOther};
  for (const Key& key : keys) {
    support::ScreenState<> fresh;
    fresh.screen.Type({key, keys::kEsc});
    fresh.Drive(RunPathScreen);
    EXPECT_EQ(fresh.screen.tones().size(), 1u) << "key " << key;
    EXPECT_EQ(fresh.record, ConfigRecord{}) << "key " << key;
  }
}

TEST_F(PathScreen, AreaCodeTakesThreeCharacters) {
  screen.Type({'1', '6', '0', '4', '5', keys::kEnter, keys::kEsc});
  Drive(RunPathScreen);
  EXPECT_EQ(record.AreaCode, "604");
  EXPECT_EQ(screen.tones().size(), 1u);
  EXPECT_TRUE(HasText(screen, 5, 26, "604", kLightMagenta, kBlack));
  EXPECT_TRUE(HasText(screen, 5, 29, "] (British", kLightGrey, kBlack));
}

TEST_F(PathScreen, FullFieldStillCountsAsAChange) {
  record.AreaCode = "604";
  screen.Type({'1', '5', keys::kEnter, keys::kEsc});
  Drive(RunPathScreen);
  EXPECT_EQ(record.AreaCode, "604");
  EXPECT_TRUE(changes_made);
}

TEST_F(PathScreen, EscWhileEditingKeepsEditing) {
  screen.Type({'2', 'C', keys::kEsc, ':', keys::kEnter, keys::kEsc});
  Drive(RunPathScreen);
  EXPECT_EQ(record.SysopLogPath, "C:");
  EXPECT_EQ(screen.tones().size(), 1u);
  EXPECT_FALSE(screen.cursor_visible());
}

TEST_F(PathScreen, DirectoryIsKeptAsTyped) {
  screen.Type('3');
  screen.TypeText("c:\\Rg\r");
  screen.Type(keys::kEsc);
  Drive(RunPathScreen);
  EXPECT_EQ(record.MainPath, "c:\\Rg");
}

TEST_F(PathScreen, KeyboardEndingMidScreenPassesThrough) {
  screen.TypeText("4x");
  EXPECT_THROW(Drive(RunPathScreen), KeyboardClosed);
  EXPECT_EQ(record.MiscPath, "x");
}

}  // namespace
}  // namespace vexo
