// src/console/ansi_console.h: the console on a real terminal, drawn with
// ANSI sequences on the normal screen.
#pragma once
#include <array>
#include <optional>
#include <string_view>

#include "console/ansi_writer.h"
#include "console/model_console.h"
#include "platform/terminal.h"

namespace vexo {

// Code page 437 text and the 16 PC colours go out as AnsiWriter sends
// them. What the program draws goes into the console's ScreenBuffer; the
// console keeps a picture of what the terminal shows (every cell of the 80x25
// screen), compares the two and has its AnsiWriter send only the cells
// that differ, so that a sysop on a slow remote link does not wait for
// redraws: a cell is left alone when it already looks as drawn (a blank
// shows no foreground). A line end is a move, sent when something is
// written after it (at once where it scrolls: on row 25, or at the bottom
// of a shorter terminal). Output is held back until a key is awaited,
// Flush, or destruction.
//
// Until the first ClearScreen or MoveCursor the console does not know where
// the terminal's cursor is and writes from wherever it stands; until the
// first ClearScreen it knows no cell and sends every one. Where the
// picture cannot follow the terminal (one narrower than 80 columns, or a
// row off its top or bottom) every cell is sent, and one sent there leaves
// no cell known.
//
// A keys::kRedraw read from the keyboard (the window changed its size, or
// Ctrl-L for a garbled screen) makes the console forget what it knew the
// terminal shows, so that the redraw that follows is sent whole.
//
// Destruction leaves the screen (LeaveScreen), resets the colours and
// shows the cursor with its usual shape; the same bytes, the cursor's move
// below the screen included, are registered with `io` for an ending
// signal, for what has been sent so far.
class AnsiConsole final : public ModelConsole {
 public:
  explicit AnsiConsole(TerminalIo& io);
  ~AnsiConsole() override;
  AnsiConsole(const AnsiConsole&) = delete;
  AnsiConsole& operator=(const AnsiConsole&) = delete;

  void ClearScreen() override;
  void MoveCursor(int row, int column) override;
  void Write(std::string_view text) override;
  void WriteLine(std::string_view text) override;
  void Bell() override;
  // The terminal bell: a terminal has no speaker to tune.
  void Tone(int hz, int ticks) override;
  // Shows the cursor as drawn: a block where the terminal can change its
  // shape.
  void Flush() override;
  void LeaveScreen() override;
  std::optional<TerminalSize> Size() const override { return io_.Size(); }
  bool SendsEscapeSequences() const override { return true; }

 protected:
  std::optional<Key> NextKey(bool wait) override;

 private:
  void ForgetCells();
  void PutByte(char byte);
  void SendCell(int row, int column);
  void LineEnd();
  void SendLineEnd();
  void SyncPosition();
  static bool LooksAsDrawn(const ShownCell& shown, const Cell& drawn);

  TerminalIo& io_;
  AnsiWriter writer_;
  // What the terminal shows, cell by cell.
  std::array<ShownRow, kScreenRows> cells_{};
};

}  // namespace vexo
