// src/screens/main_menu.h: the configuration program's main menu, the save
// prompt and the exit banner.
#pragma once
#include <functional>
#include <string_view>

#include "config/config_record.h"
#include "console/console.h"

namespace vexo {

// How the sysop left the main menu.
enum class MenuChoice {
  Unchanged,  // quit with nothing changed
  Save,       // changes made, "Y" to the save prompt ("Saving..." shown)
  Discard,    // changes made, "N" to the save prompt
};

// Writes one activity-log line whose message is " [VEXO]: " and `text`.
using LogMessage = std::function<void(std::string_view text)>;

// Shows the main menu and runs the three editing screens on `record` until
// the sysop quits with "4", logging each entry into a screen; when
// `changes_made` is set by then, asks whether to save. Saves nothing
// itself. KeyboardClosed passes through when the keyboard ends.
MenuChoice RunMainMenu(Console& console, ConfigRecord& record,
                       bool& changes_made, const LogMessage& log);

// The end of a configuration session that saves nothing: the screen
// cleared in light grey on black, the banner, an empty line, the farewell
// and an empty line, the cursor left on row 8, column 1.
void ShowExitBanner(Console& console);

}  // namespace vexo
