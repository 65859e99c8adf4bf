// src/app/usage.h: the framed usage screen.
#pragma once
#include "console/console.h"

namespace vexo {

// The usage screen, over whatever was shown: the banner on rows 1-4 and the
// option list framed on rows 5-21, the cursor left on row 22, column 1.
void ShowUsage(Console& console);

}  // namespace vexo
