// src/screens/path_screen.h: the Path / Filename / Number screen, where the
// sysop edits the area code, the six directories and the seven base names.
#pragma once
#include <array>

#include "config/config_record.h"
#include "console/console.h"
#include "screens/field_kit.h"

namespace vexo {

// Fields "1" to "9" and "A" to "E": configuration strings 1 to 14, all
// starting in column 26.
extern const std::array<Field, 14> kPathFields;

// Draws the screen and shows the values; then a field key (letters a-z
// taken as upper case) edits that field until Enter, Esc returns, and any
// other key sounds the invalid-key tone. Throws KeyboardClosed when the
// keyboard ends.
void RunPathScreen(Console& console, ConfigRecord& record, bool& changes_made);

}  // namespace vexo
