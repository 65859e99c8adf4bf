// src/screens/toggles_screen.h: the toggles screen, where the sysop steps
// the eleven toggles through their values.
#pragma once
#include <span>
#include <string_view>

#include "config/config_record.h"
#include "console/console.h"

namespace vexo {

// The values Space steps toggle `index` through, in order; after the last
// comes the first.
std::span<const ToggleValue> CycleSet(Toggle index);

// The name of toggle `index` as the screen labels it ("Multi-Tasking").
std::string_view ToggleName(Toggle index);

// The toggles screen over `record`, drawn anew with toggle 1 highlighted:
// Up and Down move the highlight (wrapping round); Space steps the
// highlighted toggle to the next value of its cycle set, from a value
// outside the set (only a configuration file can hold one) to the set's
// first, and sets `changes_made` even when a round ends where it began;
// any other key but Esc sounds the invalid-key tone. Returns on Esc;
// throws KeyboardClosed when the keyboard ends.
void RunTogglesScreen(Console& console, ConfigRecord& record,
                      bool& changes_made);

}  // namespace vexo
