// src/app/usage.h: the framed usage screen.
#pragma once
#include "console/console.h"

namespace vexo {

// Clears the screen and draws the banner, the frame and the option list.
void ShowUsage(Console& console);

}  // namespace vexo
