#include "console/ansi_console.h"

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
  if (lowest_row_ == 0 ||
      (screen_.cursor_column() == 1 && screen_.cursor_row() > lowest_row_)) {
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

bool AnsiConsole::LooksAsDrawn(const ShownCell& shown, const Cell& drawn) {
  if (!shown.known || shown.background != drawn.background) return false;
  if (IsBlank(drawn.byte)) return IsBlank(shown.byte);
  return shown.byte == drawn.byte && shown.foreground == drawn.foreground;
}

void AnsiConsole::SyncColours(int foreground, int background) {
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

// The shortest way along `row`, where the cursor stands, from column `from`
// (81: at column 80 with the line's end pending) to `to`: a move, or the
// cells between written again.
std::string AnsiConsole::SameRowMove(int row, int from, int to) const {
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
        CanRewrite(row, from, to)) {
      best = Rewrite(row, from, to);
    }
  } else if (to < from) {
    best = Shorter(best, Csi(from - to, 'D'));
    best =
        Shorter(best, std::string(static_cast<std::size_t>(from - to), '\b'));
  }
  return best;
}

// Brings the terminal's cursor to (row, column) of the screen, column 81
// included.
void AnsiConsole::MoveTo(int row, int column) {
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
    best = Shorter(best, vertical + SameRowMove(row, shown_column_, target));
    // Down by line ends to column 1, where no line end can scroll.
    if (down > 0 && down <= 3 && terminal_row <= terminal_rows_) {
      std::string ends;
      for (int i = 0; i < down; ++i) ends += kLineEnd;
      best = Shorter(best,
                     ends + (target == 1 ? "" : SameRowMove(row, 1, target)));
    }
  }
  // Cells written again as a move keep their look: only a blank's
  // foreground can change, and no one sees it.
  Emit(best);
  shown_row_ = row;
  shown_column_ = target;
}

void AnsiConsole::LineEnd() {
  if (position_known_) {
    SendLineEnd();
  } else {
    Emit(kLineEnd);
  }
  screen_.WriteLine({});
}

// The terminal's side of a line end from where the screen's cursor stands,
// before the screen takes it.
void AnsiConsole::SendLineEnd() {
  const int row = screen_.cursor_row();
  const int below = row + row_offset_ + 1;
  // Only a move: sent when something is written there.
  if (row < kScreenRows && below <= terminal_rows_ && wide_enough_) return;
  SyncPosition();
  // A line end on the last row scrolls, and the new row takes the current
  // background, as on the PC. At the bottom of a terminal with fewer rows
  // the terminal scrolls where the screen does not, and the rows follow the
  // text up.
  if (row == kScreenRows) {
    SyncColours(screen_.foreground(), screen_.background());
    if (lowest_row_ > 0) --lowest_row_;  // the rows moved up with the text
  }
  Emit(kLineEnd);
  const bool scrolled = below > terminal_rows_;
  const int terminal_row = std::min(below, std::max(terminal_rows_, 1));
  const int next = std::min(row + 1, kScreenRows);
  if (row == kScreenRows) {
    std::move(cells_.begin() + 1, cells_.end(), cells_.begin());
  }
  row_offset_ = terminal_row - next;
  ShownCell fresh;
  if (scrolled && next == kScreenRows) {
    fresh = {' ', -1, static_cast<signed char>(screen_.background()), true};
  }
  cells_[next - 1].fill(fresh);
  shown_row_ = next;
  shown_column_ = 1;
}

void AnsiConsole::PutByte(char byte) {
  if (!position_known_) {
    screen_.Write(std::string_view(&byte, 1));
    SyncColours(screen_.foreground(), screen_.background());
    std::string utf8;
    AppendCp437AsUtf8(static_cast<unsigned char>(byte), utf8);
    Emit(utf8);
    return;
  }
  if (screen_.cursor_column() > kScreenColumns) LineEnd();
  const int row = screen_.cursor_row();
  const int column = screen_.cursor_column();
  screen_.Write(std::string_view(&byte, 1));
  SendCell(row, column);
}

// Sends the cell the screen has at (row, column) unless the terminal shows
// it so already.
void AnsiConsole::SendCell(int row, int column) {
  lowest_row_ = std::max(lowest_row_, row);
  const Cell& drawn = screen_.At(row, column);
  const int terminal_row = row + row_offset_;
  const bool mapped =
      wide_enough_ && terminal_row >= 1 && terminal_row <= terminal_rows_;
  ShownCell& shown = cells_[row - 1][column - 1];
  if (mapped && LooksAsDrawn(shown, drawn)) return;
  MoveTo(row, column);
  SyncColours(drawn.foreground, drawn.background);
  std::string utf8;
  AppendCp437AsUtf8(drawn.byte, utf8);
  Emit(utf8);
  if (mapped) {
    shown = {drawn.byte, static_cast<signed char>(drawn.foreground),
             static_cast<signed char>(drawn.background), true};
  } else {
    // Written where the picture cannot follow: off the terminal's rows,
    // or wrapped by a narrow one.
    ForgetCells();
  }
  shown_column_ = column + 1;
}

void AnsiConsole::ClearScreen() {
  SyncColours(screen_.foreground(), screen_.background());
  Emit(kEraseScreen);
  screen_.ClearScreen();
  LearnSize();
  row_offset_ = 0;
  if (!position_known_) {
    shown_row_ = shown_column_ = 0;  // the erase left the cursor anywhere
  }
  position_known_ = true;
  lowest_row_ = 0;
  const ShownCell blank{' ', -1, static_cast<signed char>(screen_.background()),
                        true};
  for (auto& row : cells_) row.fill(blank);
}

void AnsiConsole::MoveCursor(int row, int column) {
  ModelConsole::MoveCursor(row, column);
  if (!position_known_) shown_row_ = shown_column_ = 0;
  position_known_ = true;
}

void AnsiConsole::Write(std::string_view text) {
  for (char c : text) PutByte(c);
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
  const bool cursor_visible = screen_.cursor_visible();
  if (cursor_visible && screen_.cursor_shape() && !shape_shown_) {
    Emit(kBlockCursor);
    shape_shown_ = true;
    if (!shape_changed_) {
      shape_changed_ = true;
      RegisterRestore();
    }
  }
  if (!cursor_state_known_ || cursor_visible != shown_cursor_visible_) {
    Emit(cursor_visible ? kShowCursor : kHideCursor);
    shown_cursor_visible_ = cursor_visible;
    cursor_state_known_ = true;
  }
  // A hidden cursor may stay where the last write left it.
  if (cursor_visible) SyncPosition();
  if (!out_.empty()) Send();
}

}  // namespace vexo
