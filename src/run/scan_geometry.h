// src/run/scan_geometry.h: where the scan of a sysop log looks, in one
// place: the caller-ID marks and the board's logon line, the columns a hit
// may begin in, the byte that tells each of them, line ends and colour
// codes. The rule (sysop_log_scan.*), the fast scan (scan_segments.cc and
// its filter), /CHECK and the lines that tell the sysop of the window all
// read them here.
//
// The filter's AVX2 file includes this header for its constants alone: no
// function here is called from the filter's template, so none is ever
// built for AVX2 where code for every processor could pick it up.
#pragma once
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/ascii.h"

namespace vexo {

// The marks, in upper case; a-z in a line match either case.
inline constexpr std::string_view kNumberMark = "NUMBER: ";
inline constexpr std::string_view kKeyboardMark = "(KEYBOARD)";
// How the board's logon line starts, after its colour codes: the node
// number follows.
inline constexpr std::string_view kLogonMark = "LOGON NODE ";
// The caller-ID text of a "(KEYBOARD)" hit.
inline constexpr std::string_view kLocalCallerId = "Local";

// A hit begins at one of these character positions of a line (from 1).
inline constexpr std::size_t kFirstHitPosition = 41;
inline constexpr std::size_t kLastHitPosition = 65;
// The same as offsets within a line.
inline constexpr std::size_t kFirstHitIndex = kFirstHitPosition - 1;
inline constexpr std::size_t kLastHitIndex = kLastHitPosition - 1;

// The window as the sysop reads it: "41 to 65".
inline std::string WindowColumns() {
  return std::to_string(kFirstHitPosition) + " to " +
         std::to_string(kLastHitPosition);
}

// The byte that tells each mark, as an offset into it: the colon of
// "NUMBER: " (the blank after it is checked with it) and the bracket that
// ends "(KEYBOARD)"; a logon line is told by the N that ends "LOGON", with
// a blank and the N of "NODE" after it.
inline constexpr std::size_t kColonAt = kNumberMark.find(':');
inline constexpr std::size_t kBracketAt = kKeyboardMark.size() - 1;
inline constexpr std::size_t kLogonAt = kLogonMark.find(' ') - 1;

// A line of the log ends at CR LF, CR alone or LF alone.
inline bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }

// A colour code is "^" and a digit: the board writes them into its log
// and never shows them, so they take no column.
inline constexpr std::size_t kColourCodeBytes = 2;

// The index in `line` of its first byte at or after `at` that is no part
// of a colour code.
inline std::size_t SkipColourCodes(std::string_view line, std::size_t at) {
  while (line.size() - at >= kColourCodeBytes && line[at] == '^' &&
         AsciiDigit(line[at + 1])) {
    at += kColourCodeBytes;
  }
  return at;
}

// The index of the highest set bit of `bits`, which is not 0: the line end
// nearest below a telling byte in the filter's masks.
inline std::size_t Highest64(std::uint64_t bits) {
  return 63 - static_cast<std::size_t>(std::countl_zero(bits));
}

}  // namespace vexo
