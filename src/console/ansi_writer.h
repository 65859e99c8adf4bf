// src/console/ansi_writer.h: the escape writer under the ANSI console: the
// terminal's state as the bytes sent so far left it, and the fewest bytes
// that change it.
#pragma once
#include <array>
#include <string>
#include <string_view>

#include "console/screen_buffer.h"
#include "platform/terminal.h"

namespace vexo {

// What the terminal shows in one cell; `known` false until the console
// has cleared or written it.
struct ShownCell {
  unsigned char byte = ' ';
  signed char foreground = -1, background = -1;
  bool known = false;
};
using ShownRow = std::array<ShownCell, kScreenColumns>;

// A blank shows only its background: its foreground is nowhere to see.
inline bool IsBlank(unsigned char byte) { return byte == ' ' || byte == 0; }

// Code page 437 goes out as UTF-8, the 16 PC colours as ANSI colours (SGR
// 30-37 and 90-97 for the foreground, 40-47 for the background). The
// writer keeps what the terminal has set: its colours, where its cursor
// stands and whether it shows as a block, where the screen's rows stand on
// it and how far down the program's text reaches there; it sends a
// sequence only where that changes, each move by its shortest sequence.
// Rows and columns are the screen's; column 81 is column 80 with the line's
// end pending.
//
// Until the first EraseScreen or Address the writer does not know where
// the terminal's cursor stands, and writes from wherever it stands. Rows
// map to the terminal's top 25 rows; after text scrolled a taller terminal,
// rows follow the scrolled text. On a terminal narrower than 80 columns no
// move counts columns.
//
// Bytes are held back until Flush (or until 16 KiB are waiting). Each send
// registers with `io` what an ending signal writes for what has been sent
// so far: the colours reset, the cursor shown with its usual shape, and
// the cursor below the program's text. Destruction sends the same resets
// (the console leaves the screen first) and withdraws the sequence.
class AnsiWriter {
 public:
  explicit AnsiWriter(TerminalIo& io);
  ~AnsiWriter();
  AnsiWriter(const AnsiWriter&) = delete;
  AnsiWriter& operator=(const AnsiWriter&) = delete;

  // Whether the terminal's cursor stands in the rows of the screen, where
  // the writer can address it.
  bool addressing() const { return position_known_; }
  // Whether what is written on `row` stays where the screen has it: the
  // terminal is wide enough and shows that row.
  bool Shows(int row) const;
  // Whether a line end from `row` is only a move, sent with whatever is
  // written after it: it scrolls neither the screen nor the terminal.
  bool LineEndIsAMove(int row) const;

  void SetColours(int foreground, int background);
  // Erases the terminal in these colours; the rows map to its top again,
  // and the writer addresses the cursor from now on.
  void EraseScreen(int foreground, int background);
  // The console places the cursor from now on.
  void Address();
  // Brings the cursor to (row, column); `shown` is what the terminal shows
  // on `row`, whose cells a short move right may write again.
  void MoveTo(int row, int column, const ShownRow& shown);
  // `cell` at (row, column), moving there as MoveTo does.
  void PutCell(int row, int column, const Cell& cell, const ShownRow& shown);
  // `cell` where the cursor stands, before it is addressed.
  void PutUnplaced(const Cell& cell);
  // The program's text reaches `row` now.
  void Reach(int row);
  // A line end from (row, column), in the screen's colours where it
  // scrolls the screen: the new row takes the background. True when the
  // terminal scrolled.
  bool LineEnd(int row, int column, int foreground, int background,
               const ShownRow& shown);
  // A line end where the cursor stands, before it is addressed.
  void LineEndUnplaced();
  void Bell();
  // Shows or hides the cursor; shown, as a block where `block` and the
  // terminal can change its shape.
  void SetCursor(bool visible, bool block);
  // Puts the cursor at the start of a row below the program's text, in the
  // terminal's own colours; below it there are no rows of the screen to
  // address. Where the screen's cursor, at (row, column) on a row that
  // shows `shown`, stands so already, the cursor only goes there.
  void Leave(int row, int column, const ShownRow& shown);
  // The terminal's state is no longer known (its window changed, or it
  // was garbled): everything is sent again.
  void Forget();
  // Sends what is held back.
  void Flush();

 private:
  void LearnSize();
  void Emit(std::string_view bytes);
  void Send();
  void RegisterRestore();
  std::string BelowScreen() const;
  int TerminalRow(int row) const;
  bool CanRewrite(const ShownRow& shown, int from, int to) const;
  std::string SameRowMove(const ShownRow& shown, int from, int to) const;

  TerminalIo& io_;
  std::string out_;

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
  // Terminal row of row 1: grows when scrolling text moved further down a
  // terminal taller than the screen instead of scrolling it.
  int row_offset_ = 0;
  int terminal_rows_ = kScreenRows;
  bool wide_enough_ = true;
  // The lowest row written to since the terminal was erased or the screen
  // left (0: none), as the rows stand now: what the terminal shows of the
  // program ends there. A line end alone shows nothing.
  int lowest_row_ = 0;
  // What was last registered with io_.SetRestoreSequence.
  std::string registered_restore_;
};

}  // namespace vexo
