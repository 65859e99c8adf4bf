#include "console/ansi_writer.h"

#include <algorithm>
#include <array>

#include "console/cp437.h"

namespace vexo {
namespace {

// ANSI numbers the colours red first; the PC numbers blue first.
constexpr std::array<int, 8> kAnsiOfPc = {0, 4, 2, 6, 1, 5, 3, 7};

constexpr std::string_view kCancel = "\x18";  // ends a half-sent sequence
constexpr std::string_view kResetColours = "\x1b[0m";
constexpr std::string_view kShowCursor = "\x1b[?25h";
constexpr std::string_view kHideCursor = "\x1b[?25l";
constexpr std::string_view kBlockCursor = "\x1b[2 q";
constexpr std::string_view kDefaultCursor = "\x1b[0 q";
constexpr std::string_view kEraseScreen = "\x1b[2J";
constexpr std::string_view kBell = "\x07";
constexpr std::string_view kLineEnd = "\r\n";
constexpr std::size_t kFlushAt = 16384;

int ForegroundCode(int pc) {
  return pc < 8 ? 30 + kAnsiOfPc[pc] : 90 + kAnsiOfPc[pc - 8];
}
int BackgroundCode(int pc) { return 40 + kAnsiOfPc[pc]; }

// ESC [ n letter, n left out where it is 1.
std::string Csi(int n, char letter) {
  std::string s = "\x1b[";
  if (n != 1) s += std::to_string(n);
  s += letter;
  return s;
}

const std::string& Shorter(const std::string& a, const std::string& b) {
  return b.size() < a.size() ? b : a;
}

std::string Rewrite(const ShownRow& shown, int from, int to) {
  std::string bytes;
  for (int column = from; column < to; ++column) {
    bytes += static_cast<char>(shown[column - 1].byte);
  }
  return bytes;
}

}  // namespace

AnsiWriter::AnsiWriter(TerminalIo& io) : io_(io) {
  LearnSize();
  RegisterRestore();
}

AnsiWriter::~AnsiWriter() {
  if (colours_changed_) Emit(kResetColours);
  if (!cursor_state_known_ || !shown_cursor_visible_) Emit(kShowCursor);
  if (shape_changed_) Emit(kDefaultCursor);
  io_.Send(out_);
  out_.clear();
  io_.SetRestoreSequence("");
}

void AnsiWriter::Send() {
  io_.Send(out_);
  out_.clear();
  // What the terminal shows now is what a signal has to leave.
  RegisterRestore();
}

void AnsiWriter::Flush() {
  if (!out_.empty()) Send();
}

void AnsiWriter::RegisterRestore() {
  std::string restore(kCancel);
  restore += kResetColours;
  restore += kShowCursor;
  if (shape_changed_) restore += kDefaultCursor;
  restore += BelowScreen();
  if (restore == registered_restore_) return;
  registered_restore_ = restore;
  io_.SetRestoreSequence(restore);
}

std::string AnsiWriter::BelowScreen() const {
  if (!position_known_ || lowest_row_ == 0) return "";
  const int below = lowest_row_ + row_offset_ + 1;
  if (below <= terminal_rows_) return "\x1b[" + std::to_string(below) + "H";
  // The lowest row is the terminal's last: a line end there scrolls.
  return "\x1b[" + std::to_string(terminal_rows_) + "H" + std::string(kLineEnd);
}

void AnsiWriter::Leave(int row, int column, const ShownRow& shown) {
  if (!position_known_) return;
  if (lowest_row_ == 0 || (column == 1 && row > lowest_row_)) {
    MoveTo(row, column, shown);
    return;
  }
  // The new row takes the terminal's own colours, as the prompt will.
  if (colours_changed_) {
    Emit(kResetColours);
    shown_foreground_ = shown_background_ = -1;
    colours_changed_ = false;
  }
  Emit(BelowScreen());
  position_known_ = false;
  shown_row_ = shown_column_ = 0;
  lowest_row_ = 0;
}

void AnsiWriter::LearnSize() {
  if (auto size = io_.Size()) {
    terminal_rows_ = size->rows;
    wide_enough_ = size->columns >= kScreenColumns;
  }
}

void AnsiWriter::Emit(std::string_view bytes) {
  out_ += bytes;
  if (out_.size() >= kFlushAt) Send();
}

int AnsiWriter::TerminalRow(int row) const {
  return std::max(row + row_offset_, 1);
}

bool AnsiWriter::Shows(int row) const {
  const int terminal_row = row + row_offset_;
  return wide_enough_ && terminal_row >= 1 && terminal_row <= terminal_rows_;
}

bool AnsiWriter::LineEndIsAMove(int row) const {
  return row < kScreenRows && row + row_offset_ + 1 <= terminal_rows_ &&
         wide_enough_;
}

void AnsiWriter::Forget() {
  LearnSize();
  shown_foreground_ = shown_background_ = -1;
  shown_row_ = shown_column_ = 0;
  cursor_state_known_ = false;
  shape_shown_ = false;
}

void AnsiWriter::SetColours(int foreground, int background) {
  if (shown_foreground_ == foreground && shown_background_ == background) {
    return;
  }
  std::string sgr = "\x1b[";
  // The first colours also clear whatever attributes the shell left set.
  if (!colours_changed_) sgr += "0;";
  if (shown_foreground_ != foreground) {
    sgr += std::to_string(ForegroundCode(foreground));
    if (shown_background_ != background) sgr += ';';
  }
  if (shown_background_ != background) {
    sgr += std::to_string(BackgroundCode(background));
  }
  sgr += 'm';
  Emit(sgr);
  shown_foreground_ = foreground;
  shown_background_ = background;
  colours_changed_ = true;
}

// Columns `from` to `to` - 1 of the row may be written again as they stand,
// in the colours the terminal has set now, without changing their look:
// a way to move right that costs a byte a column.
bool AnsiWriter::CanRewrite(const ShownRow& shown, int from, int to) const {
  if (shown_background_ < 0) return false;
  for (int column = from; column < to; ++column) {
    const ShownCell& cell = shown[column - 1];
    if (!cell.known || cell.byte < 0x20 || cell.byte > 0x7E ||
        cell.background != shown_background_ ||
        (cell.foreground != shown_foreground_ && !IsBlank(cell.byte))) {
      return false;
    }
  }
  return true;
}

// The shortest way along the row where the cursor stands, from column
// `from` (81: at column 80 with the line's end pending) to `to`: a move, or
// the cells between written again.
std::string AnsiWriter::SameRowMove(const ShownRow& shown, int from,
                                    int to) const {
  if (to == from) return "";
  if (to == 1) return "\r";
  std::string best = Csi(to, 'G');
  best = Shorter(best, "\r" + Csi(to - 1, 'C'));
  // A move from a pending line end is taken differently by terminals;
  // from column 1 every terminal agrees.
  if (from > kScreenColumns) return best;
  if (to > from) {
    best = Shorter(best, Csi(to - from, 'C'));
    if (static_cast<std::size_t>(to - from) < best.size() &&
        CanRewrite(shown, from, to)) {
      best = Rewrite(shown, from, to);
    }
  } else if (to < from) {
    best = Shorter(best, Csi(from - to, 'D'));
    best =
        Shorter(best, std::string(static_cast<std::size_t>(from - to), '\b'));
  }
  return best;
}

void AnsiWriter::MoveTo(int row, int column, const ShownRow& shown) {
  if (!position_known_) return;
  // Column 81 cannot be addressed; column 80 serves, as only a line end or
  // a move can follow there.
  const int target = std::min(column, kScreenColumns);
  if (shown_row_ == row &&
      (shown_column_ == column ||
       (column > kScreenColumns && shown_column_ >= kScreenColumns))) {
    return;
  }
  const int terminal_row = TerminalRow(row);
  std::string best = target == 1 ? (terminal_row == 1 ? std::string("\x1b[H")
                                                      : Csi(terminal_row, 'H'))
                                 : "\x1b[" + std::to_string(terminal_row) +
                                       ";" + std::to_string(target) + "H";
  const int down = row - shown_row_;
  if (shown_row_ == 0 || shown_column_ == 0) {
    // Where the cursor stands is not known: only the absolute move.
  } else if (!wide_enough_) {
    // A narrow terminal wraps the rows where the picture does not: only
    // moves that do not count columns, besides the absolute one.
    if (down == 0) best = target == 1 ? "\r" : Csi(target, 'G');
    if (down == 1 && target == 1 && terminal_row < terminal_rows_) {
      best = kLineEnd;
    }
  } else {
    // Along the row, up or down first where the cursor stands on another.
    const std::string vertical =
        down == 0 ? "" : (down > 0 ? Csi(down, 'B') : Csi(-down, 'A'));
    best = Shorter(best, vertical + SameRowMove(shown, shown_column_, target));
    // Down by line ends to column 1, where no line end can scroll.
    if (down > 0 && down <= 3 && terminal_row <= terminal_rows_) {
      std::string ends;
      for (int i = 0; i < down; ++i) ends += kLineEnd;
      best = Shorter(best,
                     ends + (target == 1 ? "" : SameRowMove(shown, 1, target)));
    }
  }
  // Cells written again as a move keep their look: only a blank's
  // foreground can change, and no one sees it.
  Emit(best);
  shown_row_ = row;
  shown_column_ = target;
}

void AnsiWriter::PutCell(int row, int column, const Cell& cell,
                         const ShownRow& shown) {
  MoveTo(row, column, shown);
  SetColours(cell.foreground, cell.background);
  std::string utf8;
  AppendCp437AsUtf8(cell.byte, utf8);
  Emit(utf8);
  shown_column_ = column + 1;
}

void AnsiWriter::PutUnplaced(const Cell& cell) {
  SetColours(cell.foreground, cell.background);
  std::string utf8;
  AppendCp437AsUtf8(cell.byte, utf8);
  Emit(utf8);
}

void AnsiWriter::Reach(int row) { lowest_row_ = std::max(lowest_row_, row); }

bool AnsiWriter::LineEnd(int row, int column, int foreground, int background,
                         const ShownRow& shown) {
  MoveTo(row, column, shown);
  // A line end on the last row scrolls, and the new row takes the current
  // background, as on the PC. At the bottom of a terminal with fewer rows
  // the terminal scrolls where the screen does not, and the rows follow the
  // text up.
  if (row == kScreenRows) {
    SetColours(foreground, background);
    if (lowest_row_ > 0) --lowest_row_;  // the rows moved up with the text
  }
  Emit(kLineEnd);
  const int below = row + row_offset_ + 1;
  const int terminal_row = std::min(below, std::max(terminal_rows_, 1));
  const int next = std::min(row + 1, kScreenRows);
  row_offset_ = terminal_row - next;
  shown_row_ = next;
  shown_column_ = 1;
  return below > terminal_rows_;
}

void AnsiWriter::LineEndUnplaced() { Emit(kLineEnd); }

void AnsiWriter::EraseScreen(int foreground, int background) {
  SetColours(foreground, background);
  Emit(kEraseScreen);
  LearnSize();
  row_offset_ = 0;
  if (!position_known_) {
    shown_row_ = shown_column_ = 0;  // the erase left the cursor anywhere
  }
  position_known_ = true;
  lowest_row_ = 0;
}

void AnsiWriter::Address() {
  if (!position_known_) shown_row_ = shown_column_ = 0;
  position_known_ = true;
}

void AnsiWriter::Bell() { Emit(kBell); }

void AnsiWriter::SetCursor(bool visible, bool block) {
  if (visible && block && !shape_shown_) {
    Emit(kBlockCursor);
    shape_shown_ = true;
    if (!shape_changed_) {
      shape_changed_ = true;
      RegisterRestore();
    }
  }
  if (!cursor_state_known_ || visible != shown_cursor_visible_) {
    Emit(visible ? kShowCursor : kHideCursor);
    shown_cursor_visible_ = visible;
    cursor_state_known_ = true;
  }
}

}  // namespace vexo
