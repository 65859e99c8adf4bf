#include "screens/main_menu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/ansi_console.h"
#include "core/banner.h"
#include "doubles/scripted_console.h"
#include "doubles/scripted_terminal.h"
#include "support/samples.h"
#include "support/screen_checks.h"

namespace vexo {
namespace {

using support::ExpectGolden;
using support::HasText;
using support::ScreenDump;

// Counts the screen clearings, to show what the menu redraws.
class CountingScreen : public ScriptedConsole {
 public:
  void ClearScreen() override {
    ++clears;
    ScriptedConsole::ClearScreen();
  }
  int clears = 0;
};

// One run of the menu: its screen, the record it edits, the changes-made
// flag and the log messages it wrote.
template <class Screen = ScriptedConsole>
struct MenuRun {
  // Configuration mode without VEXO.CFG: the start values.
  MenuRun() { SetToggleDefaults(record); }

  MenuChoice RunMenu() {
    return RunMainMenu(
        screen, record, changes_made,
        [this](std::string_view text) { log.emplace_back(text); });
  }

  Screen screen;
  ConfigRecord record;
  bool changes_made = false;
  std::vector<std::string> log;
};

struct MainMenu : ::testing::Test, MenuRun<CountingScreen> {};

constexpr std::string_view kEnteringPaths =
    "Entering menu (Path / Filename / Number)";
constexpr std::string_view kEnteringToggles = "Entering menu (Toggles)";
constexpr std::string_view kEnteringAccess =
    "Entering menu (System ACS / Password)";
using Log = std::vector<std::string>;

TEST_F(MainMenu, MenuLayoutAsDrawn) {
  EXPECT_THROW(RunMenu(), KeyboardClosed);
  ExpectGolden("screens/main_menu.txt", ScreenDump(screen));
  // Centred: the titles where the board's menu has them, and the four items
  // all from column 26.
  EXPECT_TRUE(HasText(screen, 4, 34, " VEXO Config ", kYellow, kRed));
  EXPECT_TRUE(
      HasText(screen, 17, 29, " Please select the menu ", kYellow, kRed));
  for (int row : {6, 9, 12, 15}) {
    EXPECT_TRUE(HasText(screen, row, 25, " ", kLightBlue, kBlack)) << row;
    EXPECT_EQ(screen.At(row, 26).foreground, kLightCyan) << row;
    EXPECT_NE(screen.At(row, 26).byte, ' ') << row;
  }
}

TEST_F(MainMenu, QuitWithoutChangesAsksNothing) {
  screen.Type('4');
  EXPECT_EQ(RunMenu(), MenuChoice::Unchanged);
  EXPECT_EQ(log, Log{});
  EXPECT_TRUE(screen.tones().empty());
}

TEST_F(MainMenu, ExitBannerClearsTheScreen) {
  screen.Type('4');
  (void)RunMenu();
  ShowExitBanner(screen);
  ExpectGolden("screens/exit_banner.txt", ScreenDump(screen));
  EXPECT_TRUE(HasText(screen, 1, 1, kBanner[0], kLightGrey, kBlack));
  EXPECT_EQ(screen.cursor_row(), 8);
  EXPECT_EQ(screen.cursor_column(), 1);
}

TEST_F(MainMenu, OnlyLookingAtTheScreensAsksNothing) {
  screen.Type({'1', keys::kEsc, '2', keys::kDown, keys::kDown, keys::kUp,
               keys::kEsc, '3', keys::kEsc, '4'});
  EXPECT_EQ(RunMenu(), MenuChoice::Unchanged);
  EXPECT_EQ(log,
            (Log{std::string(kEnteringPaths), std::string(kEnteringToggles),
                 std::string(kEnteringAccess)}));
  // The menu four times and each screen once.
  EXPECT_EQ(screen.clears, 7);
}

TEST_F(MainMenu, RefusedKeysSoundTheToneWithoutRedrawing) {
  screen.Type({keys::kUp, keys::kOther, '5', '0', 'q', keys::kEsc, keys::kEnter,
               keys::kSpace, '4'});
  EXPECT_EQ(RunMenu(), MenuChoice::Unchanged);
  EXPECT_EQ(screen.tones(), std::vector<ToneEvent>(8, ToneEvent{370, 1}));
  EXPECT_EQ(screen.clears, 1);  // the menu once
}

// Keys that change something on the way to the quit.
const struct {
  std::string_view what;
  std::vector<Key> keys;
} kChanges[] = {
    {"a key typed into the full area code",
     {'1', '1', '6', '0', '4', '9', keys::kEnter, keys::kEsc}},
    {"a toggle cycled back to where it was",
     {'2', keys::kSpace, keys::kSpace, keys::kSpace, keys::kEsc}},
    {"a password typed", {'3', '3', 'x', keys::kEnter, keys::kEsc}},
};

TEST_F(MainMenu, AnyChangeLeadsToTheSavePrompt) {
  for (const auto& c : kChanges) {
    MenuRun run;
    run.screen.Type(c.keys);
    run.screen.Type('4');
    EXPECT_THROW(run.RunMenu(), KeyboardClosed) << c.what;
    EXPECT_TRUE(run.changes_made) << c.what;
    EXPECT_TRUE(HasText(run.screen, 8, 32, " Save Config File ", kYellow, kRed))
        << c.what;
  }
}

TEST_F(MainMenu, SavePromptCoversTheMiddleOfTheMenu) {
  screen.Type(kChanges[0].keys);
  screen.Type('4');
  EXPECT_THROW(RunMenu(), KeyboardClosed);
  ExpectGolden("screens/save_prompt.txt", ScreenDump(screen));
  EXPECT_TRUE(HasText(screen, 8, 32, " Save Config File ", kYellow, kRed));
  EXPECT_TRUE(HasText(screen, 10, 17, "There were", kLightGreen, kBlack));
  // Items 1 and 4 stay; the box blanks items 2 and 3.
  EXPECT_TRUE(HasText(screen, 6, 26, "1.", kLightCyan, kBlack));
  EXPECT_TRUE(HasText(screen, 15, 26, "4.", kLightCyan, kBlack));
  EXPECT_TRUE(HasText(screen, 9, 26, "  ", kLightBlue, kBlack));
  EXPECT_TRUE(HasText(screen, 12, 26, "  ", kLightBlue, kBlack));
}

TEST_F(MainMenu, SavePromptCannotBeLeftBackIntoTheMenu) {
  MenuRun before;
  before.screen.Type(kChanges[1].keys);
  before.screen.Type('4');
  EXPECT_THROW(before.RunMenu(), KeyboardClosed);
  screen.Type(kChanges[1].keys);
  screen.Type({'4', keys::kEsc, keys::kEnter, '1', 'q', keys::kUp});
  EXPECT_THROW(RunMenu(), KeyboardClosed);
  EXPECT_EQ(screen.tones().size(), before.screen.tones().size() + 5);
  for (int row = 1; row <= kScreenRows; ++row) {
    EXPECT_EQ(screen.Row(row), before.screen.Row(row)) << "row " << row;
  }
  EXPECT_EQ(log, before.log);
}

TEST_F(MainMenu, YesChoosesTheSaveOfTheEditedRecord) {
  for (const Key yes : {Key('Y'), Key('y')}) {
    MenuRun run;
    ScriptedConsole& s = run.screen;
    s.TypeText("11604\r3C:\\BBS\rB");
    s.TypeText("main\r");
    s.Type({keys::kEsc, '2', keys::kSpace, keys::kUp, keys::kSpace,
            keys::kSpace, keys::kEsc, '3', '3'});
    s.TypeText("Pw 1\r");
    s.Type({keys::kEsc, '4', yes});
    EXPECT_EQ(run.RunMenu(), MenuChoice::Save) << "key " << yes;

    ConfigRecord expected;
    SetToggleDefaults(expected);
    expected.AreaCode = "604";
    expected.MainPath = "C:\\BBS";
    expected.MainMenuName = "main";
    expected.AutoValidationPassword = "Pw 1";
    expected.Set(Toggle::AcceptNormal, ToggleValue::No);
    expected.Set(Toggle::CbvDoorFileType, ToggleValue::Wildcat);
    EXPECT_EQ(run.record, expected) << "key " << yes;

    // "Saving..." on the prompt over the menu.
    EXPECT_TRUE(HasText(s, 12, 36, "Saving...", kLightGreen, kBlack))
        << "key " << yes;
    EXPECT_TRUE(HasText(s, 8, 32, " Save Config File ", kYellow, kRed))
        << "key " << yes;
    EXPECT_TRUE(HasText(s, 15, 26, "4.   Quit to DOS", kLightCyan, kBlack))
        << "key " << yes;
    EXPECT_TRUE(s.tones().empty()) << "key " << yes;

    EXPECT_EQ(run.log,
              (Log{std::string(kEnteringPaths), std::string(kEnteringToggles),
                   std::string(kEnteringAccess)}))
        << "key " << yes;
  }
}

TEST_F(MainMenu, NoDiscardsTheChanges) {
  for (const Key no : {Key('N'), Key('n')}) {
    MenuRun run;
    run.screen.Type(kChanges[2].keys);
    run.screen.Type({'4', no});
    EXPECT_EQ(run.RunMenu(), MenuChoice::Discard) << "key " << no;
    EXPECT_EQ(run.record.AutoValidationPassword, "x") << "key " << no;
    EXPECT_EQ(run.log, Log{std::string(kEnteringAccess)}) << "key " << no;
  }
}

TEST_F(MainMenu, KeyboardEndingPassesThroughWithoutClosingLines) {
  screen.Type({'2', keys::kSpace});
  EXPECT_THROW(RunMenu(), KeyboardClosed);
  EXPECT_EQ(log, Log{std::string(kEnteringToggles)});
}

TEST_F(MainMenu, FiveHundredVisitsLeaveTheMenuWorking) {
  std::vector<Key> keys;
  Log expected;
  for (int visit = 0; visit < 500; ++visit) {
    switch (visit % 3) {
      case 0:
        keys.insert(keys.end(), {'1', keys::kEsc});
        expected.emplace_back(kEnteringPaths);
        break;
      case 1:
        keys.insert(keys.end(), {'2', keys::kDown, keys::kEsc});
        expected.emplace_back(kEnteringToggles);
        break;
      default:
        keys.insert(keys.end(), {'3', keys::kEsc});
        expected.emplace_back(kEnteringAccess);
    }
  }
  keys.push_back('4');
  screen.Type(keys);
  EXPECT_EQ(RunMenu(), MenuChoice::Unchanged);
  EXPECT_EQ(log, expected);
  EXPECT_EQ(screen.keys_left(), 0u);
}

// Hands out the keys as ScriptedConsole does, keeping a picture of the screen
// as the sysop sees it at each key wait: every cell's byte and colours (a
// blank's foreground shows nowhere, and the screens clear in whatever
// colours were set last), and the cursor where it shows.
class PicturingScreen : public ScriptedConsole {
 public:
  std::vector<std::string> pictures;

 protected:
  std::optional<Key> NextKey(bool wait) override {
    std::string picture;
    for (int row = 1; row <= kScreenRows; ++row) {
      for (int column = 1; column <= kScreenColumns; ++column) {
        const Cell& cell = At(row, column);
        const bool blank = cell.byte == ' ';
        picture += static_cast<char>(cell.byte);
        picture += static_cast<char>('a' + (blank ? 16 : cell.foreground));
        picture += static_cast<char>('a' + cell.background);
      }
      picture += '\n';
    }
    picture += cursor_visible() ? "cursor at " + std::to_string(cursor_row()) +
                                      "," + std::to_string(cursor_column())
                                : "cursor hidden";
    pictures.push_back(picture);
    return ScriptedConsole::NextKey(wait);
  }
};

TEST(Redraw, EveryScreenComesBackCellForCellAsItWas) {
  using namespace keys;
  const struct {
    const char* name;
    std::vector<Key> keys;
    std::int16_t drop_file_type = 4;  // GAP; 7 (WWIV) is outside its set
  } cases[] = {
      {"main menu", {}},
      {"main menu after a visit", {'2', kEsc}},
      {"path screen", {'1'}},
      {"path field being edited", {'1', '2', 'C', ':', 'x', kBackspace}},
      {"path screen after edits",
       {'1', '2', 'a', 'b', kEnter, '9', 'x', kEnter, 'e', 'y', kEnter}},
      {"toggles with the highlight moved and values stepped",
       {'2', kDown, kDown, kSpace, kDown, kSpace, kSpace, kUp}},
      {"toggles with the highlight gone round", {'2', kUp, kSpace, kUp}},
      {"toggles past a value outside its set",
       {'2', kDown, kDown, kDown, kDown},
       7},
      {"toggles before the highlight reached that value", {'2'}, 7},
      {"access screen", {'3', '3', 's', 'e', kEnter, '4', '%', '1', kEnter}},
      {"masked field being edited", {'3', '3', 's', 'e'}},
      {"save prompt", {'2', kSpace, kEsc, '4'}},
  };
  for (const auto& c : cases) {
    MenuRun<PicturingScreen> run;
    run.record.At(Toggle::DropFileType) = c.drop_file_type;
    run.screen.Type(c.keys);
    run.screen.Type(kRedraw);
    EXPECT_THROW(run.RunMenu(), KeyboardClosed) << c.name;
    const auto& pictures = run.screen.pictures;
    ASSERT_GE(pictures.size(), 2u) << c.name;
    EXPECT_EQ(pictures.back(), pictures[pictures.size() - 2]) << c.name;
    EXPECT_TRUE(run.screen.tones().empty()) << c.name;
  }
}

TEST_F(MainMenu, CursorShowsOnlyInAFieldBeingEdited) {
  using namespace keys;
  // The picture at each key wait, from the menu's first on.
  MenuRun<PicturingScreen> run;
  run.screen.Type(
      {'1', '2', 'a', kEnter, kEsc, '2', kDown, kEsc, '3', '1', kEnter, kEsc});
  EXPECT_THROW(run.RunMenu(), KeyboardClosed);
  const bool shown[] = {false, false, true,  true, false, false, false,
                        false, false, false, true, false, false};
  const auto& pictures = run.screen.pictures;
  ASSERT_EQ(pictures.size(), std::size(shown));
  for (std::size_t i = 0; i < pictures.size(); ++i) {
    EXPECT_EQ(pictures[i].find("cursor hidden") == std::string::npos, shown[i])
        << "key wait " << i;
  }
}

// A sysop on a slow link waits for every byte a keystroke sends: in a field
// or on a toggle no key sends more than 32. The one exception is a
// highlight moving onto or off a board's name ("Spitfire (SFDOORS.DAT)"):
// up to 21 characters must go again in the other colour, as no sequence
// changes the colour of what a terminal shows.
TEST(Keystrokes, InAFieldOrOnAToggleSendAtMost32Bytes) {
  using namespace keys;
  struct Step {
    std::vector<Key> keys;
    const char* what;
    std::size_t most;  // bytes for each of the keys; 0: not measured
  };
  const Step steps[] = {
      {{'1'}, "the path screen", 0},
      {{'2'}, "selecting the 45-column field", 32},
      {{'C', ':', '\\', 'R', 'G', '\\', 'L', 'O', 'G', 'S'}, "typing", 32},
      {{kBackspace, kBackspace, kBackspace}, "Backspace", 32},
      {{kUp, kEsc, kOther, '\t'}, "refused keys", 32},
      {{kEnter}, "Enter", 32},
      {{'1'}, "selecting the area code", 32},
      {{'6', '0', '4', '5'}, "typing into and past a full field", 32},
      {{kBackspace, kBackspace, kBackspace, kBackspace},
       "Backspace to empty",
       32},
      {{kEnter, kEsc}, "back to the menu", 0},
      {{'2'}, "the toggles screen", 0},
      {{kSpace, kSpace, kSpace, kDown, kSpace, kDown, kUp, kDown},
       "Space, Up and Down on Yes, No and CBV",
       32},
      // From the third toggle to the last, over the drop file's name.
      {{kDown, kDown, kDown, kDown, kDown, kDown, kDown, kDown},
       "Down through the toggles",
       48},
      {{kSpace, kSpace, kSpace, kSpace}, "Space on a board's name", 32},
      {{kDown, kUp}, "off and onto a board's name", 48},
      {{kEnter, 'x'}, "refused keys", 32},
      {{kEsc}, "back to the menu", 0},
      {{'3'}, "the access screen", 0},
      {{'3'}, "selecting the password", 32},
      {{'s', 'e', kBackspace, kBackspace, kBackspace, 'x', kEnter},
       "the masked password",
       32},
  };
  std::vector<Key> keys;
  for (const Step& step : steps) {
    keys.insert(keys.end(), step.keys.begin(), step.keys.end());
  }
  ScriptedTerminal terminal(keys);
  ConfigRecord record;
  SetToggleDefaults(record);
  bool changes_made = false;
  {
    AnsiConsole console(terminal);
    EXPECT_THROW(
        RunMainMenu(console, record, changes_made, [](std::string_view) {}),
        KeyboardClosed);
  }
  ASSERT_EQ(terminal.answers.size(), keys.size() + 1);
  std::size_t key = 0;
  for (const Step& step : steps) {
    for (const Key& k : step.keys) {
      ++key;
      const std::string& sent = terminal.answers[key];
      if (step.most > 0) {
        EXPECT_LE(sent.size(), step.most) << step.what << ", key " << k;
      }
    }
  }
  EXPECT_EQ(record.SysopLogPath, "C:\\RG\\L");
  EXPECT_EQ(record.AutoValidationPassword, "x");
}

}  // namespace
}  // namespace vexo
