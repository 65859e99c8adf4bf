// src/platform/ascii.h: the one case rule of the program: the letters a-z
// become A-Z, and every other byte stays as it is (code page 437 letters
// beyond ASCII keep their case, as they did under DOS).
#pragma once
#include <string>
#include <string_view>

namespace vexo {

// The digits 0-9, and no other byte.
constexpr bool AsciiDigit(char c) { return c >= '0' && c <= '9'; }

constexpr char AsciiUpper(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

inline std::string AsciiUpper(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = AsciiUpper(c);
  return out;
}

}  // namespace vexo
