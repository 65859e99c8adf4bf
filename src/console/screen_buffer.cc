#include "console/screen_buffer.h"

#include <algorithm>
#include <cassert>

namespace vexo {

ScreenBuffer::ScreenBuffer() { ClearScreen(); }

void ScreenBuffer::ClearScreen() {
  Cell blank{' ', static_cast<std::uint8_t>(foreground_),
             static_cast<std::uint8_t>(background_)};
  for (auto& row : rows_) row.fill(blank);
  row_ = column_ = 1;
  last_row_used_ = 0;
  scrolled_off_.clear();
}

void ScreenBuffer::SetColours(int foreground, int background) {
  assert(foreground >= 0 && foreground <= 15 && background >= 0 &&
         background <= 7);
  foreground_ = foreground;
  background_ = background;
}

void ScreenBuffer::SetForeground(int foreground) {
  assert(foreground >= 0 && foreground <= 15);
  foreground_ = foreground;
}

void ScreenBuffer::MoveCursor(int row, int column) {
  assert(row >= 1 && row <= kScreenRows && column >= 1 &&
         column <= kScreenColumns);
  row_ = row;
  column_ = column;
}

void ScreenBuffer::ShowCursor(int first, int last) {
  cursor_visible_ = true;
  cursor_shape_ = CursorShape{first, last};
}
void ScreenBuffer::HideCursor() { cursor_visible_ = false; }

void ScreenBuffer::NewLine() {
  column_ = 1;
  if (row_ < kScreenRows) {
    ++row_;
    return;
  }
  scrolled_off_.push_back(rows_[0]);
  if (on_scroll) on_scroll(rows_[0]);
  std::move(rows_.begin() + 1, rows_.end(), rows_.begin());
  rows_.back().fill(Cell{' ', static_cast<std::uint8_t>(foreground_),
                         static_cast<std::uint8_t>(background_)});
  last_row_used_ = std::max(last_row_used_ - 1, 0);
}

void ScreenBuffer::Write(std::string_view text) {
  for (char c : text) {
    if (column_ > kScreenColumns) NewLine();
    rows_[row_ - 1][column_ - 1] = Cell{static_cast<std::uint8_t>(c),
                                        static_cast<std::uint8_t>(foreground_),
                                        static_cast<std::uint8_t>(background_)};
    last_row_used_ = std::max(last_row_used_, row_);
    ++column_;
  }
}

void ScreenBuffer::WriteLine(std::string_view text) {
  Write(text);
  last_row_used_ = std::max(last_row_used_, row_);
  NewLine();
}

std::string ScreenBuffer::Text(int row, int column, int length) const {
  std::string out;
  for (int c = column; c < column + length && c <= kScreenColumns; ++c) {
    out.push_back(static_cast<char>(At(row, c).byte));
  }
  return out;
}

}  // namespace vexo
