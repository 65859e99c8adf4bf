#include "support/screen_checks.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "console/cp437.h"

namespace vexo::support {

::testing::AssertionResult HasText(const ScriptedConsole& s, int row,
                                   int column, std::string_view text, int fg,
                                   int bg) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const int c = column + static_cast<int>(i);
    const Cell& cell = s.At(row, c);
    if (cell.byte != static_cast<std::uint8_t>(text[i]) ||
        cell.foreground != fg || cell.background != bg) {
      return ::testing::AssertionFailure()
             << "(" << row << ", " << c << ") holds byte " << int{cell.byte}
             << " in " << int{cell.foreground} << "/" << int{cell.background}
             << ", expected byte " << int{static_cast<std::uint8_t>(text[i])}
             << " in " << fg << "/" << bg;
    }
  }
  return ::testing::AssertionSuccess();
}

std::string Fill(int n) {
  return std::string(static_cast<std::size_t>(n), '\xB1');
}

std::vector<std::string> ScreenLines(const ScriptedConsole& s) {
  std::vector<std::string> out;
  for (int row = 1; row <= s.last_row_used(); ++row) {
    std::string text = s.RowText(row);
    text.erase(text.find_last_not_of(' ') + 1);
    out.push_back(text);
  }
  return out;
}

namespace {

constexpr std::array<std::string_view, 16> kColourNames = {
    "black",     "blue",          "green",       "cyan",
    "red",       "magenta",       "brown",       "light grey",
    "dark grey", "light blue",    "light green", "light cyan",
    "light red", "light magenta", "yellow",      "white"};

constexpr std::string_view kMapLetters =
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";

std::string RowNumber(int row) {
  return (row < 10 ? "0" : "") + std::to_string(row);
}

}  // namespace

std::string ScreenDump(const ScriptedConsole& s) {
  std::string out;
  for (int row = 1; row <= kScreenRows; ++row) {
    // As the screen shows them (code page 437 as UTF-8), so that a diff of
    // a golden file reads as the screen does.
    out += RowNumber(row) + " |" + Cp437ToUtf8(s.RowText(row)) + "|\n";
  }
  out += '\n';
  // Pairs in the order of their letters: foreground * 16 + background.
  std::vector<int> pairs;
  for (int row = 1; row <= kScreenRows; ++row) {
    out += RowNumber(row) + " |";
    for (int column = 1; column <= kScreenColumns; ++column) {
      const Cell& cell = s.At(row, column);
      const int pair = cell.foreground * 16 + cell.background;
      std::size_t index = 0;
      while (index < pairs.size() && pairs[index] != pair) ++index;
      if (index == pairs.size()) pairs.push_back(pair);
      out += index < kMapLetters.size() ? kMapLetters[index] : '?';
    }
    out += "|\n";
  }
  out += '\n';
  for (std::size_t i = 0; i < pairs.size() && i < kMapLetters.size(); ++i) {
    out += kMapLetters[i];
    out += ": ";
    out += kColourNames[static_cast<std::size_t>(pairs[i] / 16)];
    out += " on ";
    out += kColourNames[static_cast<std::size_t>(pairs[i] % 16)];
    out += '\n';
  }
  return out;
}

void RecordingScreen::Write(std::string_view text) {
  if (!in_line_) writes.emplace_back(text);
  ScriptedConsole::Write(text);
}

void RecordingScreen::WriteLine(std::string_view text) {
  writes.push_back(std::string(text) + "\n");
  in_line_ = true;
  ScriptedConsole::WriteLine(text);
  in_line_ = false;
}

void RecordingScreen::ClearScreen() {
  writes.emplace_back("|clear|");
  ScriptedConsole::ClearScreen();
}

std::optional<Key> RecordingScreen::NextKey(bool wait) {
  if (wait) writes.emplace_back("|key|");
  return ScriptedConsole::NextKey(wait);
}

std::vector<std::string> RecordingScreen::AfterKey(int n) const {
  std::vector<std::string> out;
  int seen = 0;
  for (const std::string& w : writes) {
    if (w == "|key|") {
      ++seen;
      continue;
    }
    if (seen == n) out.push_back(w);
  }
  return out;
}

}  // namespace vexo::support
