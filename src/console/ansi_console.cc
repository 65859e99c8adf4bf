#include "console/ansi_console.h"

#include <algorithm>
#include <cstdint>

namespace vexo {

AnsiConsole::AnsiConsole(TerminalIo& io) : io_(io), writer_(io) {}

// The writer, destroyed after this, resets what it changed.
AnsiConsole::~AnsiConsole() {
  // The shell's prompt comes below what the program left on the screen.
  LeaveScreen();
}

void AnsiConsole::LeaveScreen() {
  writer_.Leave(screen_.cursor_row(), screen_.cursor_column(),
                cells_[screen_.cursor_row() - 1]);
}

void AnsiConsole::SyncPosition() {
  writer_.MoveTo(screen_.cursor_row(), screen_.cursor_column(),
                 cells_[screen_.cursor_row() - 1]);
}

void AnsiConsole::ForgetCells() {
  for (auto& row : cells_) row.fill(ShownCell{});
}

bool AnsiConsole::LooksAsDrawn(const ShownCell& shown, const Cell& drawn) {
  if (!shown.known || shown.background != drawn.background) return false;
  if (IsBlank(drawn.byte)) return IsBlank(shown.byte);
  return shown.byte == drawn.byte && shown.foreground == drawn.foreground;
}

void AnsiConsole::LineEnd() {
  if (writer_.addressing()) {
    SendLineEnd();
  } else {
    writer_.LineEndUnplaced();
  }
  screen_.WriteLine({});
}

// The terminal's side of a line end from where the screen's cursor stands,
// before the screen takes it.
void AnsiConsole::SendLineEnd() {
  const int row = screen_.cursor_row();
  if (writer_.LineEndIsAMove(row)) return;
  const bool scrolled =
      writer_.LineEnd(row, screen_.cursor_column(), screen_.foreground(),
                      screen_.background(), cells_[row - 1]);
  const int next = std::min(row + 1, kScreenRows);
  if (row == kScreenRows) {
    std::move(cells_.begin() + 1, cells_.end(), cells_.begin());
  }
  ShownCell fresh;
  if (scrolled && next == kScreenRows) {
    fresh = {' ', -1, static_cast<signed char>(screen_.background()), true};
  }
  cells_[next - 1].fill(fresh);
}

void AnsiConsole::PutByte(char byte) {
  if (!writer_.addressing()) {
    screen_.Write(std::string_view(&byte, 1));
    writer_.PutUnplaced(Cell{static_cast<std::uint8_t>(byte),
                             static_cast<std::uint8_t>(screen_.foreground()),
                             static_cast<std::uint8_t>(screen_.background())});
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
  writer_.Reach(row);
  const Cell& drawn = screen_.At(row, column);
  const bool mapped = writer_.Shows(row);
  ShownCell& shown = cells_[row - 1][column - 1];
  if (mapped && LooksAsDrawn(shown, drawn)) return;
  writer_.PutCell(row, column, drawn, cells_[row - 1]);
  if (mapped) {
    shown = {drawn.byte, static_cast<signed char>(drawn.foreground),
             static_cast<signed char>(drawn.background), true};
  } else {
    // Written where the picture cannot follow: off the terminal's rows,
    // or wrapped by a narrow one.
    ForgetCells();
  }
}

void AnsiConsole::ClearScreen() {
  writer_.EraseScreen(screen_.foreground(), screen_.background());
  screen_.ClearScreen();
  const ShownCell blank{' ', -1, static_cast<signed char>(screen_.background()),
                        true};
  for (auto& row : cells_) row.fill(blank);
}

void AnsiConsole::MoveCursor(int row, int column) {
  ModelConsole::MoveCursor(row, column);
  writer_.Address();
}

void AnsiConsole::Write(std::string_view text) {
  for (char c : text) PutByte(c);
}

void AnsiConsole::WriteLine(std::string_view text) {
  Write(text);
  LineEnd();
}

void AnsiConsole::Bell() { writer_.Bell(); }

void AnsiConsole::Tone(int, int) { writer_.Bell(); }

std::optional<Key> AnsiConsole::NextKey(bool wait) {
  std::optional<Key> key = io_.ReadKey(wait ? -1 : 0);
  if (key == keys::kRedraw) {
    writer_.Forget();
    ForgetCells();
  }
  return key;
}

void AnsiConsole::Flush() {
  const bool cursor_visible = screen_.cursor_visible();
  writer_.SetCursor(cursor_visible, screen_.cursor_shape().has_value());
  // A hidden cursor may stay where the last write left it.
  if (cursor_visible) SyncPosition();
  writer_.Flush();
}

}  // namespace vexo
