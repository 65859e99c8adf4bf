// src/console/screen_buffer.h: the one model of the 80x25 screen, what the
// program has drawn, behind every console.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"

namespace vexo {

struct Cell {
  std::uint8_t byte = ' ';
  std::uint8_t foreground = kLightGrey;
  std::uint8_t background = kBlack;
  friend bool operator==(const Cell&, const Cell&) = default;
};

using ScreenRow = std::array<Cell, kScreenColumns>;

// The scan lines of a block cursor, as ShowCursor was given them.
struct CursorShape {
  int first, last;
  friend bool operator==(const CursorShape&, const CursorShape&) = default;
};

// Cells, cursor and colours as the program left them, readable at any time:
// the drawing half of Console, with its ranges and its wrapping and
// scrolling. Column 81 is "past the end" of a row: the next character goes
// to the next row. The model has no keyboard and no speaker; the console
// that holds it has.
class ScreenBuffer {
 public:
  ScreenBuffer();

  void ClearScreen();
  void SetColours(int foreground, int background);
  void SetForeground(int foreground);
  void MoveCursor(int row, int column);
  void ShowCursor(int first, int last);
  void HideCursor();
  void Write(std::string_view text);
  void WriteLine(std::string_view text);

  const Cell& At(int row, int column) const {
    return rows_[row - 1][column - 1];
  }
  // The bytes of `length` cells from (row, column).
  std::string Text(int row, int column, int length) const;
  // The 80 bytes of a row.
  std::string RowText(int row) const { return Text(row, 1, kScreenColumns); }
  const ScreenRow& Row(int row) const { return rows_[row - 1]; }

  int cursor_row() const { return row_; }
  int cursor_column() const { return column_; }
  bool cursor_visible() const { return cursor_visible_; }
  // The shape ShowCursor last asked for; none before the first ShowCursor.
  const std::optional<CursorShape>& cursor_shape() const {
    return cursor_shape_;
  }
  int foreground() const { return foreground_; }
  int background() const { return background_; }
  // Rows that scrolled off the top since the last ClearScreen.
  const std::vector<ScreenRow>& scrolled_off() const { return scrolled_off_; }
  // The highest row written since the last ClearScreen (0: none).
  int last_row_used() const { return last_row_used_; }

  // Called with each row that scrolls off the top.
  std::function<void(const ScreenRow&)> on_scroll;

 private:
  void NewLine();
  std::array<ScreenRow, kScreenRows> rows_;
  int row_ = 1, column_ = 1;
  int foreground_ = kLightGrey, background_ = kBlack;
  bool cursor_visible_ = true;
  std::optional<CursorShape> cursor_shape_;
  int last_row_used_ = 0;
  std::vector<ScreenRow> scrolled_off_;
};

}  // namespace vexo
