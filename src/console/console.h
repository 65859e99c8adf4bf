// src/console/console.h: the program's 80x25 colour text console.
#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "platform/keys.h"

namespace vexo {

inline constexpr int kScreenRows = 25;
inline constexpr int kScreenColumns = 80;

// Thrown by WaitKey when the keyboard will deliver no more keys (standard
// input closed, or the script of a test used up).
struct KeyboardClosed {};

// PC colour numbers.
enum Colour : int {
  kBlack = 0,
  kBlue = 1,
  kGreen = 2,
  kCyan = 3,
  kRed = 4,
  kMagenta = 5,
  kBrown = 6,
  kLightGrey = 7,
  kDarkGrey = 8,
  kLightBlue = 9,
  kLightGreen = 10,
  kLightCyan = 11,
  kLightRed = 12,
  kLightMagenta = 13,
  kYellow = 14,
  kWhite = 15,
};

// Text is code page 437 bytes. Rows 1-25 and columns 1-80, from the top
// left corner; a write that passes column 80 goes on at the next row, and
// a line end on row 25 scrolls the screen up.
class Console {
 public:
  virtual ~Console() = default;

  // Every cell becomes a blank in the current background; cursor to (1, 1).
  virtual void ClearScreen() = 0;
  // Foreground 0-15, background 0-7. The border has no host counterpart.
  virtual void SetColours(int foreground, int background) = 0;
  virtual void SetForeground(int foreground) = 0;
  virtual void MoveCursor(int row, int column) = 0;
  // Shows the cursor as a block over scan lines `first` to `last`.
  virtual void ShowCursor(int first, int last) = 0;
  virtual void HideCursor() = 0;
  virtual void Write(std::string_view text) = 0;
  virtual void WriteLine(std::string_view text) = 0;
  virtual void Bell() = 0;
  // A key, or nullopt at once when none is waiting. Never echoes. What is
  // held back goes to the host first, so the sysop sees what a key answers.
  std::optional<Key> PollKey();
  // The next key; waits for it, after the same flush. Throws KeyboardClosed
  // when no key can come any more.
  Key WaitKey();
  // A speaker tone: `hz` for `ticks` timer ticks of 1/18.2 s.
  virtual void Tone(int hz, int ticks) = 0;
  // Sends whatever is held back to the host.
  virtual void Flush() {}
  // Before the program ends: the cursor to the start of a row below all
  // that was written since the screen was cleared, so that what comes next
  // (the fatal stop's report, the shell's prompt) stands below the screen,
  // not inside one of its fields. Where the cursor stands so already, it
  // stays.
  virtual void LeaveScreen() {}
  // The size of the host's screen, when it has one that can be asked.
  virtual std::optional<TerminalSize> Size() const {
    return TerminalSize{kScreenRows, kScreenColumns};
  }
  // True when the console draws with escape sequences, which the terminal
  // must understand.
  virtual bool SendsEscapeSequences() const { return false; }

 protected:
  // The backend's keyboard: the next key, waiting for it when `wait`.
  // nullopt when none is waiting, or (when waiting) when none can come any
  // more.
  virtual std::optional<Key> NextKey(bool wait) = 0;
};

}  // namespace vexo
