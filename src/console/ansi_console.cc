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

}  // namespace

AnsiConsole::AnsiConsole(TerminalIo& io) : io_(io) {
  if (auto size = io_.Size()) terminal_rows_ = size->rows;
  RegisterRestore();
}

AnsiConsole::~AnsiConsole() {
  // The shell's prompt comes below what the program left on the screen.
  SyncPosition();
  if (colours_changed_) Emit(kResetColours);
  if (!cursor_state_known_ || !shown_cursor_visible_) Emit(kShowCursor);
  if (shape_changed_) Emit(kDefaultCursor);
  io_.Send(out_);
  out_.clear();
  io_.SetRestoreSequence("");
}

void AnsiConsole::RegisterRestore() {
  std::string restore(kCancel);
  restore += kResetColours;
  restore += kShowCursor;
  if (shape_changed_) restore += kDefaultCursor;
  io_.SetRestoreSequence(restore);
}

void AnsiConsole::Emit(std::string_view bytes) {
  out_ += bytes;
  if (out_.size() >= kFlushAt) {
    io_.Send(out_);
    out_.clear();
  }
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

void AnsiConsole::SyncPosition() {
  if (!position_known_) return;
  if (shown_row_ == row_ && shown_column_ == column_) return;
  // Column 81 cannot be addressed; column 80 serves, as only a line end or
  // a move can follow there.
  const int column = std::min(column_, kScreenColumns);
  const int terminal_row = std::max(row_ + row_offset_, 1);
  if (shown_row_ == row_ && column == 1) {
    Emit("\r");
  } else if (shown_row_ > 0 && shown_row_ + 1 == row_ && column == 1 &&
             terminal_row < terminal_rows_) {
    Emit(kLineEnd);  // the next row, where no scrolling can happen
  } else if (shown_row_ == row_) {
    Emit("\x1b[" + std::to_string(column) + "G");
  } else if (column == 1) {
    Emit(terminal_row == 1 ? std::string("\x1b[H")
                           : "\x1b[" + std::to_string(terminal_row) + "H");
  } else {
    Emit("\x1b[" + std::to_string(terminal_row) + ";" + std::to_string(column) +
         "H");
  }
  shown_row_ = row_;
  shown_column_ = column_;
}

void AnsiConsole::LineEnd() {
  if (!position_known_) {
    Emit(kLineEnd);
    return;
  }
  SyncPosition();
  // A line end on the last row scrolls, and the new row takes the current
  // background, as on the PC.
  if (row_ == kScreenRows) SyncColours();
  Emit(kLineEnd);
  const int terminal_row =
      std::min(row_ + row_offset_ + 1, std::max(terminal_rows_, 1));
  row_ = std::min(row_ + 1, kScreenRows);
  column_ = 1;
  row_offset_ = terminal_row - row_;
  shown_row_ = row_;
  shown_column_ = 1;
}

void AnsiConsole::PutByte(unsigned char byte) {
  if (position_known_) {
    if (column_ > kScreenColumns) LineEnd();
    SyncPosition();
  }
  SyncColours();
  std::string utf8;
  AppendCp437AsUtf8(byte, utf8);
  Emit(utf8);
  if (position_known_) {
    ++column_;
    shown_column_ = column_;
  }
}

void AnsiConsole::ClearScreen() {
  SyncColours();
  Emit(kEraseScreen);
  if (auto size = io_.Size()) terminal_rows_ = size->rows;
  row_offset_ = 0;
  if (!position_known_) {
    shown_row_ = shown_column_ = 0;  // the erase left the cursor anywhere
  }
  position_known_ = true;
  row_ = column_ = 1;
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

void AnsiConsole::Forget() {
  if (auto size = io_.Size()) terminal_rows_ = size->rows;
  shown_foreground_ = shown_background_ = -1;
  shown_row_ = shown_column_ = 0;
  cursor_state_known_ = false;
  shape_shown_ = false;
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
  if (!out_.empty()) io_.Send(out_);
  out_.clear();
}

}  // namespace vexo
