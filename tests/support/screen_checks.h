// tests/support/screen_checks.h: checks of what a screen shows on the
// tests' console, ScriptedConsole.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "config/config_record.h"
#include "doubles/scripted_console.h"

namespace vexo::support {

// The cells from (`row`, `column`) on hold the bytes of `text`, each in
// foreground `fg` on background `bg`; a failure names the first cell that
// differs.
::testing::AssertionResult HasText(const ScriptedConsole& s, int row,
                                   int column, std::string_view text, int fg,
                                   int bg);

// `n` fill bytes, as an empty field shows them.
std::string Fill(int n);

// The rows written, from the first to the last used, without trailing
// blanks.
std::vector<std::string> ScreenLines(const ScriptedConsole& s);

// The whole screen as a golden file holds it (tests/golden/screens/):
// the 25 rows of 80 characters (code page 437 shown as UTF-8) between
// bars, each after its
// number; then the same rows as a colour map, one letter a cell, a letter
// for each pair of foreground and background in the order they first
// appear; then a line for each letter naming its colours ("a: light grey
// on black"). The cursor is not in it: a test asserts it where it matters.
std::string ScreenDump(const ScriptedConsole& s);

// What a configuration screen works on in a test: the in-memory screen (or
// a test's own kind of it), the record it edits and the changes-made flag.
template <class Screen = ScriptedConsole>
struct ScreenState {
  // Runs `screen_fn` (RunPathScreen and its kin) on this state.
  template <class ScreenFn>
  void Drive(ScreenFn screen_fn) {
    screen_fn(screen, record, changes_made);
  }

  Screen screen;
  ConfigRecord record;
  bool changes_made = false;
};

// Records the texts written, with a "|key|" mark at each key wait, to show
// how little a keystroke sends to the terminal.
class RecordingScreen : public ScriptedConsole {
 public:
  void Write(std::string_view text) override;
  void WriteLine(std::string_view text) override;
  void ClearScreen() override;
  // What was written between key wait `n` and the next one.
  std::vector<std::string> AfterKey(int n) const;

  std::vector<std::string> writes;

 protected:
  std::optional<Key> NextKey(bool wait) override;

 private:
  bool in_line_ = false;
};

}  // namespace vexo::support
