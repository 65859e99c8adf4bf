// src/screens/toggles_screen.h: the toggles screen, where the sysop steps
// the eleven toggles through their values.
#pragma once
#include <span>

#include "config/config_record.h"
#include "console/console.h"

namespace vexo {

// The values Space steps toggle `index` through, in order; after the last
// comes the first.
std::span<const ToggleValue> CycleSet(Toggle index);

// Draws the screen, then Up and Down move the highlight (wrapping round),
// Space steps the highlighted toggle and sets the changes-made flag, Esc
// returns; other keys sound the invalid-key tone. Space on a value outside
// the toggle's cycle set (only a configuration file can hold one) steps to
// the first value of the set. Throws KeyboardClosed when the keyboard ends.
void RunTogglesScreen(Console& console, ConfigRecord& record,
                      bool& changes_made);

}  // namespace vexo
