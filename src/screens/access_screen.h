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

// The access screen over `record`, drawn anew with the current values
// (the password as mask characters only): "1" to "4" edit that field in
// place until Enter (see EditField for `changes_made`), any other key but
// Esc sounds the invalid-key tone. Returns on Esc, leaving the screen for
// the caller to redraw; throws KeyboardClosed when the keyboard ends.
void RunAccessScreen(Console& console, ConfigRecord& record,
                     bool& changes_made);

}  // namespace vexo
