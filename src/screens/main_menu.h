// src/screens/main_menu.h: the configuration program's main menu, the save
// prompt and the exit banner.
#pragma once
#include "app/session.h"

namespace vexo {

// Shows the main menu and runs the three editing screens until the sysop
// quits with "4"; then, when anything was changed, asks whether to save
// (Y/y saves VEXO.CFG, N/n discards), and otherwise shows the exit banner.
// Either way ends with the closing sequence and returns the exit status 0.
// A FatalStop from the save and KeyboardClosed when the keyboard ends pass
// through to the caller.
int RunMainMenu(Session& session);

}  // namespace vexo
