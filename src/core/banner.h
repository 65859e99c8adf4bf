// src/core/banner.h: the four banner lines.
#pragma once
#include <array>
#include <string_view>

#include "console/console.h"

namespace vexo {

inline constexpr std::array<std::string_view, 4> kBanner = {
    "VEXO / Tarnweb Caller ID for Renegade.",
    "Written by the VEXO developers for Renegade sysops.",
    "Free to use and to share; no warranty of any kind.",
    "Version: 5.00",
};

// The banner lines, each with a line end, in the current colours.
void WriteBanner(Console& console);

}  // namespace vexo
