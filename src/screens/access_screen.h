// src/screens/access_screen.h: the System ACS / Password screen, where the
// sysop edits what the output menu gives a validated caller.
#pragma once
#include <array>

#include "config/config_record.h"
#include "console/console.h"
#include "screens/field_kit.h"

namespace vexo {

// Fields "1" to "4": configuration strings 15 to 18; the auto-validation
// password ("3") is masked.
extern const std::array<Field, 4> kAccessFields;

// Draws the screen and shows the values (the password as mask characters);
// then "1" to "4" edit a field until Enter, Esc returns, and any other key
// sounds the invalid-key tone. Throws KeyboardClosed when the keyboard
// ends.
void RunAccessScreen(Console& console, ConfigRecord& record,
                     bool& changes_made);

}  // namespace vexo
