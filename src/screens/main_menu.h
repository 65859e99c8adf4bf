// src/screens/main_menu.h: the configuration program's main menu, the save
// prompt and the exit banner.
#pragma once
#include "core/session.h"

namespace vexo {

// How the sysop left the main menu.
enum class MenuChoice {
  Unchanged,  // quit with nothing changed
  Save,       // changes made, "Y" to the save prompt ("Saving..." shown)
  Discard,    // changes made, "N" to the save prompt
};

// Shows the main menu and runs the three editing screens until the sysop
// quits with "4"; when anything was changed, asks whether to save. Saves
// nothing itself. KeyboardClosed passes through when the keyboard ends.
MenuChoice RunMainMenu(Session& session);

// Clears the screen and shows the banner and the farewell: the end of a
// configuration session that saves nothing.
void ShowExitBanner(Console& console);

}  // namespace vexo
