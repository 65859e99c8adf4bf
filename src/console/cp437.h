// src/console/cp437.h: code page 437, the board's character set, as the
// Unicode characters a PC screen shows for its bytes.
#pragma once
#include <string>
#include <string_view>

namespace vexo {

// The character a PC text screen shows for `byte`: the IBM glyphs for
// 1-31 (smileys, card suits, arrows), ASCII for 32-126, U+2302 for 127 and
// the standard table for 128-255. Byte 0 shows as a blank (U+0020).
char32_t Cp437ToUnicode(unsigned char byte);

// Appends the UTF-8 form of the character for `byte` to `out`.
void AppendCp437AsUtf8(unsigned char byte, std::string& out);

// `bytes` as UTF-8 text, one character per byte.
std::string Cp437ToUtf8(std::string_view bytes);

}  // namespace vexo
