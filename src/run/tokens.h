// src/run/tokens.h: the text rules of the sysop's template and list files,
// and the token scan that fills a template line with the caller's values.
#pragma once
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "platform/ascii.h"

namespace vexo {

// `text` without its leading blanks (byte 32 only).
std::string_view WithoutLeadingBlanks(std::string_view text);

// A template token ("#CALLER#") and what replaces it. The value is asked
// for at each replacement, so that a date or a time is read from the clock
// when it is put in.
struct Token {
  std::string_view text;
  std::function<std::string()> value;
  // Replaced only where the template itself holds the token, never inside
  // a value put in before: the caller chooses the name the board hands on,
  // and a caller called "#AUTOPWD#" must not be shown the password.
  bool template_only = false;
};

// Replaces the tokens in `line`, in any letter case. Only positions 1 to n
// are looked at, n being the length of the line before any replacement; at
// each position holding "#" the tokens are tested in the order given, each
// on the line as the tokens before it left it. Text put in at a position
// up to n is scanned like the rest of the line, text beyond n is not.
std::string ScanTokens(std::string_view line, std::span<const Token> tokens);

}  // namespace vexo
