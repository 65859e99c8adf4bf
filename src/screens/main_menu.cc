#include "screens/main_menu.h"

#include <array>
#include <string_view>

#include "console/blocks.h"
#include "core/banner.h"
#include "screens/access_screen.h"
#include "screens/field_kit.h"
#include "screens/path_screen.h"
#include "screens/toggles_screen.h"

namespace vexo {
namespace {

constexpr Frame kMenuFrame{.top = 4,
                           .left = 20,
                           .bottom = 17,
                           .right = 60,
                           .title = " VEXO Config ",
                           .footer = " Please select the menu "};
// Padded to 30 characters each, so that centred they all start in column 26.
constexpr std::array<std::string_view, 4> kItems = {
    "1.   Path / Filename / Number ",
    "2.   Toggles                  ",
    "3.   ACS / Password / Cmd Line",
    "4.   Quit to DOS              ",
};
constexpr std::array<int, 4> kItemRows = {6, 9, 12, 15};

constexpr std::string_view kEnteringPaths =
    "Entering menu (Path / Filename / Number)";
constexpr std::string_view kEnteringToggles = "Entering menu (Toggles)";
constexpr std::string_view kEnteringAccess =
    "Entering menu (System ACS / Password)";

// Drawn over the menu without clearing it: items 1 and 4 stay visible.
constexpr Frame kSaveFrame{.top = 8,
                           .left = 10,
                           .bottom = 14,
                           .right = 70,
                           .title = " Save Config File "};
constexpr std::string_view kSaveQuestion1 =
    "There were some changes made.  Would you like to";
constexpr std::string_view kSaveQuestion2 =
    "save them into the configuration file?   (Y / N)";
constexpr std::string_view kSaving = "Saving...";

constexpr std::string_view kFarewell =
    "Thank you for using VEXO / Tarnweb.  See you next time!";

void DrawMenu(Console& console) {
  DrawFramedScreen(console, kMenuFrame);
  console.SetColours(kLightCyan, kBlack);
  for (std::size_t i = 0; i < kItems.size(); ++i) {
    WriteCentred(console, kItemRows[i], kItems[i]);
  }
}

void DrawSavePrompt(Console& console) {
  DrawFrame(console, kSaveFrame);
  console.SetColours(kLightGreen, kBlack);
  WriteCentred(console, 10, kSaveQuestion1);
  WriteCentred(console, 11, kSaveQuestion2);
}

// The prompt cannot be left back into the menu: only a yes or a no ends it.
MenuChoice SavePrompt(Console& console) {
  DrawSavePrompt(console);
  const DrawScreen draw = [&console] {
    DrawMenu(console);
    DrawSavePrompt(console);
  };
  for (;;) {
    const Key key = ScreenKey(console, draw);
    if (key == 'Y' || key == 'y') {
      console.SetColours(kLightGreen, kBlack);
      WriteCentred(console, 12, kSaving);
      return MenuChoice::Save;
    }
    if (key == 'N' || key == 'n') return MenuChoice::Discard;
    InvalidKeyTone(console);
  }
}

}  // namespace

void ShowExitBanner(Console& console) {
  console.SetColours(kLightGrey, kBlack);
  console.ClearScreen();
  WriteBanner(console);
  console.WriteLine("");
  console.WriteLine(kFarewell);
  console.WriteLine("");
}

MenuChoice RunMainMenu(Console& console, ConfigRecord& record,
                       bool& changes_made, const LogMessage& log) {
  // The cursor shows only where the sysop types: in a field being edited.
  console.HideCursor();
  const DrawScreen draw = [&console] { DrawMenu(console); };
  // Each visit to a screen returns here and redraws the menu: a loop, so
  // that any number of visits costs no stack or memory.
  for (;;) {
    DrawMenu(console);
    for (bool redraw = false; !redraw;) {
      const Key key = ScreenKey(console, draw);
      redraw = true;
      if (key == '1') {
        log(kEnteringPaths);
        RunPathScreen(console, record, changes_made);
      } else if (key == '2') {
        log(kEnteringToggles);
        RunTogglesScreen(console, record, changes_made);
      } else if (key == '3') {
        log(kEnteringAccess);
        RunAccessScreen(console, record, changes_made);
      } else if (key == '4') {
        if (!changes_made) return MenuChoice::Unchanged;
        return SavePrompt(console);
      } else {
        InvalidKeyTone(console);
        redraw = false;
      }
    }
  }
}

}  // namespace vexo
