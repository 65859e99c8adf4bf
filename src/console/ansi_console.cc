#include "console/ansi_console.h"

#include <algorithm>
#include <array>
#include <cassert>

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

// A blank shows only its background: its foreground is nowhere to see.
bool IsBlank(unsigned char byte) { return byte == ' ' || byte == 0; }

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

}  // namespace

AnsiConsole::AnsiConsole(TerminalIo& io) : io_(io) {
  LearnSize();
  RegisterRestore();
}

AnsiConsole::~AnsiConsole() {
  // The shell's prompt comes below what the program left on the screen.
  LeaveScreen();
  if (colours_changed_) Emit(kResetColours);
  if (!cursor_state_known_ || !shown_cursor_visible_) Emit(kShowCursor);
  if (shape_changed_) Emit(kDefaultCursor);
  io_.Send(out_);
  out_.clear();
  io_.SetRestoreSequence("");
}

void AnsiConsole::Send() {
  io_.Send(out_);
  out_.clear();
  // What the terminal shows now is what a signal has to leave.
  RegisterRestore();
}

void AnsiConsole::RegisterRestore() {
  std::string restore(kCancel);
  restore += kResetColours;
  restore += kShowCursor;
  if (shape_changed_) restore += kDefaultCursor;
  restore += BelowScreen();
  if (restore == registered_restore_) return;
  registered_restore_ = restore;
  io_.SetRestoreSequence(restore);
}

std::string AnsiConsole::BelowScreen() const {
  if (!position_known_ || lowest_row_ == 0) return "";
  const int below = lowest_row_ + row_offset_ + 1;
  if (below <= terminal_rows_) return "\x1b[" + std::to_string(below) + "H";
  // The lowest row is the terminal's last: a line end there scrolls.
  return "\x1b[" + std::to_string(terminal_rows_) + "H" + std::string(kLineEnd);
}

void AnsiConsole::LeaveScreen() {
  if (!position_known_) return;
  if (lowest_row_ == 0 || (column_ == 1 && row_ > lowest_row_)) {
    SyncPosition();
    return;
  }
  // The new row takes the terminal's own colours, as the prompt will.
  if (colours_changed_) {
    Emit(kResetColours);
    shown_foreground_ = shown_background_ = -1;
    colours_changed_ = false;
  }
  Emit(BelowScreen());
  // Below the screen there are no rows of the screen to address.
  position_known_ = false;
  shown_row_ = shown_column_ = 0;
  lowest_row_ = 0;
}

void AnsiConsole::LearnSize() {
  if (auto size = io_.Size()) {
    terminal_rows_ = size->rows;
    wide_enough_ = size->columns >= kScreenColumns;
  }
}

void AnsiConsole::Emit(std::string_view bytes) {
  out_ += bytes;
  if (out_.size() >= kFlushAt) Send();
}

int AnsiConsole::TerminalRow(int row) const {
  return std::max(row + row_offset_, 1);
}

void AnsiConsole::ForgetCells() {
  for (auto& row : cells_) row.fill(ShownCell{});
}

void AnsiConsole::Forget() {
  LearnSize();
  ForgetCells();
  shown_foreground_ = shown_background_ = -1;
  shown_row_ = shown_column_ = 0;
  cursor_state_known_ = false;
  shape_shown_ = false;
}

bool AnsiConsole::LooksAsAsked(const ShownCell& cell,
                               unsigned char byte) const {
  if (!cell.known || cell.background != background_) return false;
  if (IsBlank(byte)) return IsBlank(cell.byte);
  return cell.byte == byte && cell.foreground == foreground_;
}

void AnsiConsole::SyncColours() {
  if (shown_foreground_ == foreground_ && shown_background_ == background_) {
    return;
  }
  std::string sgr = "\x1b[";
  // The first colours also clear whatever attributes the shell left set.
  if (!colours_changed_) sgr += "0;";
  if (shown_foreground_ != foreground_) {
    sgr += std::to_string(ForegroundCode(foreground_));
    if (shown_background_ != background_) sgr += ';';
  }
  if (shown_background_ != background_) {
    sgr += std::to_string(BackgroundCode(background_));
  }
  sgr += 'm';
  Emit(sgr);
  shown_foreground_ = foreground_;
  shown_background_ = background_;
  colours_changed_ = true;
}

// Columns `from` to `to` - 1 of `row` may be written again as they stand,
// in the colours the terminal has set now, without changing their look:
// a way to move right that costs a byte a column.
bool AnsiConsole::CanRewrite(int row, int from, int to) const {
  if (shown_background_ < 0) return false;
  for (int column = from; column < to; ++column) {
    const ShownCell& cell = cells_[row - 1][column - 1];
    if (!cell.known || cell.byte < 0x20 || cell.byte > 0x7E ||
        cell.background != shown_background_ ||
        (cell.foreground != shown_foreground_ && !IsBlank(cell.byte))) {
      return false;
    }
  }
  return true;
}

std::string AnsiConsole::Rewrite(int row, int from, int to) const {
  std::string bytes;
  for (int column = from; column < to; ++column) {
    bytes += static_cast<char>(cells_[row - 1][column - 1].byte);
  }
  return bytes;
}

// The shortest way along the row the cursor stands on, from column `from`
// (81: at column 80 with the line's end pending) to `to`: a move, or the
// cells between written again.
std::string AnsiConsole::SameRowMove(int from, int to) const {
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
        CanRewrite(row_, from, to)) {
      best = Rewrite(row_, from, to);
    }
  } else if (to < from) {
    best = Shorter(best, Csi(from - to, 'D'));
    best =
        Shorter(best, std::string(static_cast<std::size_t>(from - to), '\b'));
  }
  return best;
}

void AnsiConsole::SyncPosition() {
  if (!position_known_) return;
  // Column 81 cannot be addressed; column 80 serves, as only a line end or
  // a move can follow there.
  const int column = std::min(column_, kScreenColumns);
  if (shown_row_ == row_ &&
      (shown_column_ == column_ ||
       (column_ > kScreenColumns && shown_column_ >= kScreenColumns))) {
    return;
  }
  const int terminal_row = TerminalRow(row_);
  std::string best = column == 1 ? (terminal_row == 1 ? std::string("\x1b[H")
                                                      : Csi(terminal_row, 'H'))
                                 : "\x1b[" + std::to_string(terminal_row) +
                                       ";" + std::to_string(column) + "H";
  const int down = row_ - shown_row_;
  if (shown_row_ == 0 || shown_column_ == 0) {
    // Where the cursor stands is not known: only the absolute move.
  } else if (!wide_enough_) {
    // A narrow terminal wraps the rows where the picture does not: only
    // moves that do not count columns, besides the absolute one.
    if (down == 0) best = column == 1 ? "\r" : Csi(column, 'G');
    if (down == 1 && column == 1 && terminal_row < terminal_rows_) {
      best = kLineEnd;
    }
  } else {
    // Along the row, up or down first where the cursor stands on another.
    const std::string vertical =
        down == 0 ? "" : (down > 0 ? Csi(down, 'B') : Csi(-down, 'A'));
    best = Shorter(best, vertical + SameRowMove(shown_column_, column));
    // Down by line ends to column 1, where no line end can scroll.
    if (down > 0 && down <= 3 && terminal_row <= terminal_rows_) {
      std::string ends;
      for (int i = 0; i < down; ++i) ends += kLineEnd;
      best = Shorter(best, ends + (column == 1 ? "" : SameRowMove(1, column)));
    }
  }
  // Cells written again as a move keep their look: only a blank's
  // foreground can change, and no one sees it.
  Emit(best);
  shown_row_ = row_;
  shown_column_ = column;
}

void AnsiConsole::LineEnd() {
  if (!position_known_) {
    Emit(kLineEnd);
    return;
  }
  const int below = row_ + row_offset_ + 1;
  if (row_ < kScreenRows && below <= terminal_rows_ && wide_enough_) {
    // Only a move: sent when something is written there.
    ++row_;
    column_ = 1;
    return;
  }
  SyncPosition();
  // A line end on the last row scrolls, and the new row takes the current
  // background, as on the PC. At the bottom of a terminal with fewer rows
  // the terminal scrolls where the screen does not, and the rows follow the
  // text up.
  if (row_ == kScreenRows) {
    SyncColours();
    if (lowest_row_ > 0) --lowest_row_;  // the rows moved up with the text
  }
  Emit(kLineEnd);
  const bool scrolled = below > terminal_rows_;
  const int terminal_row = std::min(below, std::max(terminal_rows_, 1));
  if (row_ == kScreenRows) {
    std::move(cells_.begin() + 1, cells_.end(), cells_.begin());
  } else {
    ++row_;
  }
  row_offset_ = terminal_row - row_;
  ShownCell fresh;
  if (scrolled && row_ == kScreenRows) {
    fresh = {' ', -1, static_cast<signed char>(background_), true};
  }
  cells_[row_ - 1].fill(fresh);
  column_ = 1;
  shown_row_ = row_;
  shown_column_ = 1;
}

void AnsiConsole::PutByte(unsigned char byte) {
  if (!position_known_) {
    SyncColours();
    std::string utf8;
    AppendCp437AsUtf8(byte, utf8);
    Emit(utf8);
    return;
  }
  if (column_ > kScreenColumns) LineEnd();
  lowest_row_ = std::max(lowest_row_, row_);
  const int terminal_row = row_ + row_offset_;
  const bool mapped =
      wide_enough_ && terminal_row >= 1 && terminal_row <= terminal_rows_;
  ShownCell& cell = cells_[row_ - 1][column_ - 1];
  if (mapped && LooksAsAsked(cell, byte)) {
    ++column_;
    return;
  }
  SyncPosition();
  SyncColours();
  std::string utf8;
  AppendCp437AsUtf8(byte, utf8);
  Emit(utf8);
  if (mapped) {
    cell = {byte, static_cast<signed char>(foreground_),
            static_cast<signed char>(background_), true};
  } else {
    // Written where the picture cannot follow: off the terminal's rows,
    // or wrapped by a narrow one.
    ForgetCells();
  }
  ++column_;
  shown_column_ = column_;
}

void AnsiConsole::ClearScreen() {
  SyncColours();
  Emit(kEraseScreen);
  LearnSize();
  row_offset_ = 0;
  if (!position_known_) {
    shown_row_ = shown_column_ = 0;  // the erase left the cursor anywhere
  }
  position_known_ = true;
  row_ = column_ = 1;
  lowest_row_ = 0;
  const ShownCell blank{' ', -1, static_cast<signed char>(background_), true};
  for (auto& row : cells_) row.fill(blank);
}

void AnsiConsole::SetColours(int foreground, int background) {
  assert(foreground >= 0 && foreground <= 15 && background >= 0 &&
         background <= 7);
  foreground_ = foreground;
  background_ = background;
}

void AnsiConsole::SetForeground(int foreground) {
  assert(foreground >= 0 && foreground <= 15);
  foreground_ = foreground;
}

void AnsiConsole::MoveCursor(int row, int column) {
  assert(row >= 1 && row <= kScreenRows && column >= 1 &&
         column <= kScreenColumns);
  if (!position_known_) shown_row_ = shown_column_ = 0;
  position_known_ = true;
  row_ = row;
  column_ = column;
}

void AnsiConsole::ShowCursor(int, int) {
  cursor_visible_ = true;
  block_shape_ = true;
}

void AnsiConsole::HideCursor() { cursor_visible_ = false; }

void AnsiConsole::Write(std::string_view text) {
  for (char c : text) PutByte(static_cast<unsigned char>(c));
}

void AnsiConsole::WriteLine(std::string_view text) {
  Write(text);
  LineEnd();
}

void AnsiConsole::Bell() { Emit(kBell); }

void AnsiConsole::Tone(int, int) { Emit(kBell); }

std::optional<Key> AnsiConsole::NextKey(bool wait) {
  std::optional<Key> key = io_.ReadKey(wait ? -1 : 0);
  if (key == keys::kRedraw) Forget();
  return key;
}

void AnsiConsole::Flush() {
  if (cursor_visible_ && block_shape_ && !shape_shown_) {
    Emit(kBlockCursor);
    shape_shown_ = true;
    if (!shape_changed_) {
      shape_changed_ = true;
      RegisterRestore();
    }
  }
  if (!cursor_state_known_ || cursor_visible_ != shown_cursor_visible_) {
    Emit(cursor_visible_ ? kShowCursor : kHideCursor);
    shown_cursor_visible_ = cursor_visible_;
    cursor_state_known_ = true;
  }
  // A hidden cursor may stay where the last write left it.
  if (cursor_visible_) SyncPosition();
  if (!out_.empty()) Send();
}

}  // namespace vexo
