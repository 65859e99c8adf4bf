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

// The path screen over `record`, drawn anew with the current values: a
// field key (a-z taken as A-Z) edits that field in place until Enter (see
// EditField for `changes_made`), any other key but Esc sounds the
// invalid-key tone. Returns on Esc, leaving the screen for the caller to
// redraw; throws KeyboardClosed when the keyboard ends.
void RunPathScreen(Console& console, ConfigRecord& record, bool& changes_made);

}  // namespace vexo
