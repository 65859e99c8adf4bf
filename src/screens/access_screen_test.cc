#include "screens/access_screen.h"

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

struct AccessScreen : ::testing::Test, support::ScreenState<> {};

TEST_F(AccessScreen, LayoutAsDrawn) {
  screen.Type(keys::kEsc);
  Drive(RunAccessScreen);
  ExpectGolden("screens/access_screen.txt", ScreenDump(screen));
  EXPECT_TRUE(HasText(screen, 7, 30, " System ACS / Password ", kYellow, kRed));
  EXPECT_TRUE(
      HasText(screen, 14, 27, " ESC to return to main menu ", kYellow, kRed));
  // Each line from column 13, its value area behind its "[".
  for (const Field& f : kAccessFields) {
    EXPECT_TRUE(
        HasText(screen, f.row, 13, std::string{f.key}, kLightCyan, kBlack))
        << "field " << f.key;
    EXPECT_TRUE(HasText(screen, f.row, f.column - 1, "[" + Fill(f.width),
                        kLightGrey, kBlack))
        << "field " << f.key;
  }
}

TEST_F(AccessScreen, ValuesShowWithThePasswordMasked) {
  record.NewUserAccess = "s20";
  record.ValidatedSubscription = "B";
  record.AutoValidationPassword = "open up";
  record.CbvCommandLine = "CALLBACK %1";
  screen.Type(keys::kEsc);
  Drive(RunAccessScreen);
  EXPECT_TRUE(HasText(screen, 9, 54, "s20", kLightMagenta, kBlack));
  EXPECT_TRUE(HasText(screen, 10, 54, "B", kLightMagenta, kBlack));
  EXPECT_TRUE(HasText(screen, 11, 54, "*******", kLightMagenta, kBlack));
  EXPECT_TRUE(HasText(screen, 11, 61, Fill(3) + "]", kLightGrey, kBlack));
  EXPECT_TRUE(HasText(screen, 12, 41, "CALLBACK %1", kLightMagenta, kBlack));
  EXPECT_EQ(screen.RowText(11).find("open"), std::string::npos);
}

TEST_F(AccessScreen, PasswordIsTypedAndCorrectedBehindMasks) {
  screen.Type('3');
  screen.TypeText("secrex");
  screen.Type({keys::kBackspace, 't', keys::kEnter, keys::kEsc});
  Drive(RunAccessScreen);
  EXPECT_EQ(record.AutoValidationPassword, "secret");
  EXPECT_TRUE(HasText(screen, 11, 54, "******", kLightMagenta, kBlack));
  EXPECT_TRUE(HasText(screen, 11, 60, Fill(4) + "]", kLightGrey, kBlack));
  EXPECT_EQ(screen.RowText(11).find("sec"), std::string::npos);
}

// The board takes the level only as a letter A to Z: a lower-case letter
// is stored in upper case; anything else is kept as typed.
TEST_F(AccessScreen, SubscriptionLevelHoldsOneCharacterInUpperCase) {
  screen.Type({'2', 'b', 'c', keys::kEnter, keys::kEsc});
  Drive(RunAccessScreen);
  EXPECT_EQ(record.ValidatedSubscription, "B");
  EXPECT_EQ(screen.tones().size(), 1u);
  EXPECT_TRUE(HasText(screen, 10, 54, "B", kLightMagenta, kBlack));

  support::ScreenState<> digit;
  digit.screen.Type({'2', '7', keys::kEnter, keys::kEsc});
  digit.Drive(RunAccessScreen);
  EXPECT_EQ(digit.record.ValidatedSubscription, "7");
}

TEST_F(AccessScreen, BackspaceEmptiesTheSubscriptionLevel) {
  record.ValidatedSubscription = "A";
  screen.Type({'2', keys::kBackspace, keys::kEnter, keys::kEsc});
  Drive(RunAccessScreen);
  EXPECT_EQ(record.ValidatedSubscription, "");
  EXPECT_TRUE(HasText(screen, 10, 53, "[\xB1] (A-Z)", kLightGrey, kBlack));
}

TEST_F(AccessScreen, CommandLineTakesTwentyThreeCharacters) {
  const std::string line = "CALLBACK.EXE /N %1 /P %";
  ASSERT_EQ(line.size(), 23u);
  screen.Type('4');
  screen.TypeText(line + "2\r");
  screen.Type(keys::kEsc);
  Drive(RunAccessScreen);
  EXPECT_EQ(record.CbvCommandLine, line);
  EXPECT_EQ(screen.tones().size(), 1u);
  EXPECT_TRUE(HasText(screen, 12, 41, line, kLightMagenta, kBlack));
  EXPECT_TRUE(HasText(screen, 12, 64, "]", kLightGrey, kBlack));
}

TEST_F(AccessScreen, ValuesAreStoredExactlyAsTyped) {
  screen.Type('1');
  screen.TypeText(" s20 & !v \r");
  screen.Type(keys::kEsc);
  Drive(RunAccessScreen);
  EXPECT_EQ(record.NewUserAccess, " s20 & !v ");
}

TEST_F(AccessScreen, KeysThatSelectNothingSoundTheTone) {
  const Key keys[] = {'5', '9',          '0',       'a',         'A',
                      'z', keys::kEnter, keys::kUp, keys::kDown, keys::kOther};
  for (const Key& key : keys) {
    support::ScreenState<> fresh;
    fresh.screen.Type({key, keys::kEsc});
    fresh.Drive(RunAccessScreen);
    EXPECT_EQ(fresh.screen.tones().size(), 1u) << "key " << key;
    EXPECT_EQ(fresh.record, ConfigRecord{}) << "key " << key;
    EXPECT_FALSE(fresh.changes_made) << "key " << key;
  }
}

}  // namespace
}  // namespace vexo
