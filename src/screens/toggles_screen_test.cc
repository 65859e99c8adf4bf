#include "screens/toggles_screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "doubles/scripted_console.h"
#include "screens/field_kit.h"
#include "support/samples.h"
#include "support/screen_checks.h"

namespace vexo {
namespace {

using support::ExpectGolden;
using support::HasText;
using support::RecordingScreen;
using support::ScreenDump;

struct TogglesScreen : ::testing::Test, support::ScreenState<> {
  TogglesScreen() { SetToggleDefaults(record); }

  // Runs the screen over `keys`, then Esc.
  void Run(std::vector<Key> keys) {
    screen.Type(keys);
    screen.Type(keys::kEsc);
    Drive(RunTogglesScreen);
  }
};

// The value area of toggle `i`: 23 columns from column 43.
std::string ValueArea(const ScriptedConsole& s, int i) {
  return s.Text(6 + i, 43, 23);
}

std::string Padded(std::string_view name) {
  std::string s(name);
  s.resize(23, ' ');
  return s;
}

TEST_F(TogglesScreen, LayoutAsDrawn) {
  Run({});
  ExpectGolden("screens/toggles_screen.txt", ScreenDump(screen));
  EXPECT_TRUE(HasText(screen, 5, 36, " Toggles ", kYellow, kRed));
  EXPECT_TRUE(HasText(screen, 19, 12, " ESC - main menu ", kYellow, kRed));
  // The values from column 43, the first one highlighted.
  EXPECT_TRUE(HasText(screen, 7, 16, "Accept NORMAL", kLightGreen, kBlack));
  EXPECT_TRUE(HasText(screen, 7, 43, "Yes", kWhite, kBlack));
  for (int row = 8; row <= 17; ++row) {
    EXPECT_EQ(screen.At(row, 43).foreground, kDarkGrey) << "row " << row;
    EXPECT_NE(screen.At(row, 43).byte, ' ') << "row " << row;
  }
}

TEST_F(TogglesScreen, UpAndDownWrapRound) {
  screen.Type(keys::kUp);
  EXPECT_THROW(Drive(RunTogglesScreen), KeyboardClosed);
  EXPECT_TRUE(HasText(screen, 7, 43, "Yes", kDarkGrey, kBlack));
  EXPECT_TRUE(
      HasText(screen, 17, 43, "GAP      (DOOR.SYS)    ", kWhite, kBlack));

  screen.Type({keys::kDown});
  EXPECT_THROW(Drive(RunTogglesScreen), KeyboardClosed);
  // Each entry starts at toggle 1; Down moves to toggle 2.
  EXPECT_TRUE(HasText(screen, 7, 43, "Yes", kDarkGrey, kBlack));
  EXPECT_TRUE(HasText(screen, 8, 43, "Yes", kWhite, kBlack));

  std::vector<Key> round(kToggleCount, keys::kDown);
  screen.Type(round);
  EXPECT_THROW(Drive(RunTogglesScreen), KeyboardClosed);
  EXPECT_TRUE(HasText(screen, 7, 43, "Yes", kWhite, kBlack));
  for (int i = 2; i <= kToggleCount; ++i) {
    EXPECT_EQ(screen.At(6 + i, 43).foreground, kDarkGrey) << "toggle " << i;
  }
  EXPECT_FALSE(changes_made);
  EXPECT_TRUE(screen.tones().empty());
}

TEST_F(TogglesScreen, SpaceStepsThroughTheCycleSet) {
  const struct {
    int toggle;
    std::vector<std::string_view> shown;  // after each Space
  } cases[] = {
      {2, {"No ", "CBV", "Yes"}},
      {4,
       {"Spitfire (SFDOORS.DAT) ", "Wildcat  (CALLINFO.BBS)",
        "GAP      (DOOR.SYS)    "}},
      {10, {"Yes", "No "}},
      {11,
       {"Spitfire (SFDOORS.DAT) ", "Wildcat  (CALLINFO.BBS)",
        "WWIV     (CHAIN.TXT)   ", "RBBS     (DORINFO#.DEF)",
        "PCBoard  (PCBOARD.SYS) ", "None     (No Door file)",
        "GAP      (DOOR.SYS)    "}},
  };
  for (const auto& c : cases) {
    support::ScreenState<> fresh;
    ConfigRecord& r = fresh.record;
    SetToggleDefaults(r);
    const ConfigRecord before = r;
    fresh.screen.Type(
        std::vector<Key>(static_cast<std::size_t>(c.toggle - 1), keys::kDown));
    for (std::string_view name : c.shown) {
      fresh.screen.Type(keys::kSpace);
      EXPECT_THROW(fresh.Drive(RunTogglesScreen), KeyboardClosed);
      EXPECT_TRUE(HasText(fresh.screen, 6 + c.toggle, 43, name, kWhite, kBlack))
          << "toggle " << c.toggle << " showing " << name;
      EXPECT_EQ(ValueArea(fresh.screen, c.toggle), Padded(name))
          << "toggle " << c.toggle << " showing " << name;
      fresh.screen.Type(std::vector<Key>(static_cast<std::size_t>(c.toggle - 1),
                                         keys::kDown));
    }
    // A full round leaves the value where it started, yet counts as a
    // change.
    EXPECT_EQ(r, before) << "toggle " << c.toggle;
    EXPECT_TRUE(fresh.changes_made) << "toggle " << c.toggle;
  }
}

TEST_F(TogglesScreen, SpaceRepaintsOnlyThatToggle) {
  RecordingScreen rec;
  rec.Type({keys::kSpace, keys::kDown, keys::kSpace, keys::kEsc});
  RunTogglesScreen(rec, record, changes_made);
  EXPECT_EQ(rec.AfterKey(1), std::vector<std::string>{"No \n"});
  EXPECT_EQ(rec.AfterKey(2), (std::vector<std::string>{"No \n", "Yes\n"}));
  EXPECT_EQ(rec.AfterKey(3), std::vector<std::string>{"No \n"});
}

TEST_F(TogglesScreen, NoCoversTheSOfYes) {
  record.Set(Toggle::MultiTasking, ToggleValue::Yes);
  std::vector<Key> keys(9, keys::kDown);
  keys.push_back(keys::kSpace);
  Run(keys);
  EXPECT_EQ(ValueArea(screen, 10), Padded("No "));
  EXPECT_TRUE(record.Is(Toggle::MultiTasking, ToggleValue::No));
}

TEST_F(TogglesScreen, ValueOutsideTheCycleSetStartsBlank) {
  // Only a configuration file can hold these: WWIV is no drop file type the
  // run reads, CBV is no yes-or-no, and 0 names nothing.
  record.Set(Toggle::DropFileType, ToggleValue::Wwiv);
  record.Set(Toggle::VerifyNumber, ToggleValue::Cbv);
  record.At(Toggle::MultiTasking) = 0;
  screen.Type(keys::kEsc);
  Drive(RunTogglesScreen);
  EXPECT_EQ(ValueArea(screen, 4), std::string(23, ' '));
  EXPECT_EQ(ValueArea(screen, 6), std::string(23, ' '));
  EXPECT_EQ(ValueArea(screen, 10), std::string(23, ' '));
}

TEST_F(TogglesScreen, PassingTheHighlightNamesAnOutOfSetValue) {
  record.Set(Toggle::DropFileType, ToggleValue::Wwiv);
  record.At(Toggle::MultiTasking) = 0;
  std::vector<Key> keys(10, keys::kDown);  // over toggle 4 on to toggle 11
  Run(keys);
  EXPECT_TRUE(
      HasText(screen, 10, 43, "WWIV     (CHAIN.TXT)   ", kDarkGrey, kBlack));
  EXPECT_EQ(ValueArea(screen, 10), std::string(23, ' '));
  EXPECT_FALSE(changes_made);
}

TEST_F(TogglesScreen, SpaceOnAnOutOfSetValueStepsToTheFirstOfTheSet) {
  const struct {
    int toggle;
    std::int16_t value;
    ToggleValue first;
  } cases[] = {
      {4, 7, ToggleValue::Gap},
      {6, 3, ToggleValue::Yes},
      {10, 0, ToggleValue::Yes},
      {1, -4, ToggleValue::Yes},
      {11, 2, ToggleValue::Gap},
      // A board name from the file gives way to a three-letter value: none
      // of the old name may stand behind it.
      {6, 4, ToggleValue::Yes},
  };
  for (const auto& c : cases) {
    support::ScreenState<> fresh;
    ConfigRecord& r = fresh.record;
    SetToggleDefaults(r);
    const Toggle t = static_cast<Toggle>(c.toggle);
    r.At(t) = c.value;
    fresh.screen.Type(
        std::vector<Key>(static_cast<std::size_t>(c.toggle - 1), keys::kDown));
    fresh.screen.Type({keys::kSpace, keys::kEsc});
    fresh.Drive(RunTogglesScreen);
    EXPECT_TRUE(r.Is(t, c.first)) << "toggle " << c.toggle;
    EXPECT_TRUE(fresh.changes_made) << "toggle " << c.toggle;
    EXPECT_EQ(ValueArea(fresh.screen, c.toggle),
              Padded(ToggleValueName(static_cast<int>(c.first))))
        << "toggle " << c.toggle;
  }
}

TEST_F(TogglesScreen, OtherKeysOnlySoundTheTone) {
  const ConfigRecord before = record;
  Run({keys::kEnter, 'a', 'Y', keys::kLeft, keys::kRight, keys::kOther,
       keys::kBackspace});
  EXPECT_EQ(screen.tones(), std::vector<ToneEvent>(7, ToneEvent{370, 1}));
  EXPECT_EQ(record, before);
  EXPECT_FALSE(changes_made);
}

}  // namespace
}  // namespace vexo
