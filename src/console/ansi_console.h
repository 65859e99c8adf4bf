// src/console/ansi_console.h: the console on a real terminal, drawn with
// ANSI sequences on the normal screen.
#pragma once
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "console/model_console.h"
#include "platform/terminal.h"

namespace vexo {

// Code page 437 text goes out as UTF-8, the 16 PC colours as ANSI colours
// (SGR 30-37 and 90-97 for the foreground, 40-47 for the background).
// What the program draws goes into the console's ScreenBuffer; the console
// is the writer that keeps a picture of what the terminal shows (every cell
// of the 80x25 screen, the colours, the cursor's place and visibility),
// compares the two and sends only the cells that differ, each move by its
// shortest sequence, so that a sysop on a slow remote link does not wait
// for redraws: a cell is left alone when it already looks as drawn (a
// blank shows no foreground). A line end is a move, sent when something is
// written after it (at once where it scrolls: on row 25, or at the bottom
// of a shorter terminal). Output is held back until a key is awaited,
// Flush, or destruction.
//
// Until the first ClearScreen or MoveCursor the console does not know where
// the terminal's cursor is and writes from wherever it stands; until the
// first ClearScreen it knows no cell and sends every one. Rows map to the
// terminal's top 25 rows; after text scrolled a taller terminal, rows
// follow the scrolled text. On a terminal narrower than 80 columns every
// cell is sent.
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
  // What the terminal shows in one cell; `known` false until the console
  // has cleared or written it.
  struct ShownCell {
    unsigned char byte = ' ';
    signed char foreground = -1, background = -1;
    bool known = false;
  };

  void Forget();
  void ForgetCells();
  void LearnSize();
  void Emit(std::string_view bytes);
  void PutByte(char byte);
  void SendCell(int row, int column);
  void LineEnd();
  void SendLineEnd();
  void SyncColours(int foreground, int background);
  void MoveTo(int row, int column);
  void SyncPosition() { MoveTo(screen_.cursor_row(), screen_.cursor_column()); }
  void Send();
  void RegisterRestore();
  std::string BelowScreen() const;
  static bool LooksAsDrawn(const ShownCell& shown, const Cell& drawn);
  bool CanRewrite(int row, int from, int to) const;
  std::string Rewrite(int row, int from, int to) const;
  std::string SameRowMove(int row, int from, int to) const;
  int TerminalRow(int row) const;

  TerminalIo& io_;
  std::string out_;

  // Whether the terminal's cursor stands in the rows of the screen, where
  // the console can address it.
  bool position_known_ = false;

  // What the terminal shows; -1 and 0 where it is not known. Column 81: the
  // cursor stands on column 80 with the line's end pending.
  int shown_foreground_ = -1, shown_background_ = -1;
  int shown_row_ = 0, shown_column_ = 0;
  bool shown_cursor_visible_ = true;
  bool cursor_state_known_ = true;
  bool shape_changed_ = false;
  bool shape_shown_ = false;
  bool colours_changed_ = false;
  std::array<std::array<ShownCell, kScreenColumns>, kScreenRows> cells_{};
  // Terminal row of row 1: grows when scrolling text moved further down a
  // terminal taller than the screen instead of scrolling it.
  int row_offset_ = 0;
  int terminal_rows_ = kScreenRows;
  // The lowest row written to since the terminal was erased or the screen
  // left (0: none), as the rows stand now: what the terminal shows of the
  // program ends there. A line end alone shows nothing.
  int lowest_row_ = 0;
  // What was last registered with io_.SetRestoreSequence.
  std::string registered_restore_;
  bool wide_enough_ = true;
};

}  // namespace vexo
