// src/console/screen_buffer.h: an in-memory 80x25 console with scripted
// keys: what the program has drawn, for tests and as the one model of the
// screen behind every console on a host.
#pragma once
#include <array>
#include <cstdint>
#include <deque>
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

struct ToneEvent {
  int hz, ticks;
  friend bool operator==(const ToneEvent&, const ToneEvent&) = default;
};

// Cells, cursor and colours as the program left them, readable at any time.
// Column 81 is "past the end" of a row: the next character goes to the
// next row. Keys come from a script given with Type; a used-up script is a
// closed keyboard. Bells and tones are counted, not sounded.
class ScreenBuffer : public Console {
 public:
  ScreenBuffer();

  void ClearScreen() override;
  void SetColours(int foreground, int background) override;
  void SetForeground(int foreground) override;
  void MoveCursor(int row, int column) override;
  void ShowCursor(int first, int last) override;
  void HideCursor() override;
  void Write(std::string_view text) override;
  void WriteLine(std::string_view text) override;
  void Bell() override { ++bells_; }
  void Tone(int hz, int ticks) override { tones_.push_back({hz, ticks}); }

  // Keys that PollKey and WaitKey hand out, in order.
  void Type(Key key) { keys_.push_back(key); }
  void Type(const std::vector<Key>& keys) {
    keys_.insert(keys_.end(), keys.begin(), keys.end());
  }
  // Each byte of `text` as one key.
  void TypeText(std::string_view text);
  // The size of the host's window that Size answers (80x25 until set).
  void SetSize(TerminalSize size) { size_ = size; }
  std::optional<TerminalSize> Size() const override { return size_; }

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
  int bells() const { return bells_; }
  const std::vector<ToneEvent>& tones() const { return tones_; }
  std::size_t keys_left() const { return keys_.size(); }
  // Rows that scrolled off the top since the last ClearScreen.
  const std::vector<ScreenRow>& scrolled_off() const { return scrolled_off_; }
  // The highest row written since the last ClearScreen (0: none).
  int last_row_used() const { return last_row_used_; }

  // Called with each row that scrolls off the top.
  std::function<void(const ScreenRow&)> on_scroll;

 protected:
  // The next scripted key, waiting or not: a used-up script is a closed
  // keyboard.
  std::optional<Key> NextKey(bool wait) override;

 private:
  void NewLine();
  std::array<ScreenRow, kScreenRows> rows_;
  int row_ = 1, column_ = 1;
  int foreground_ = kLightGrey, background_ = kBlack;
  bool cursor_visible_ = true;
  std::optional<CursorShape> cursor_shape_;
  int bells_ = 0;
  int last_row_used_ = 0;
  std::vector<ToneEvent> tones_;
  std::deque<Key> keys_;
  std::vector<ScreenRow> scrolled_off_;
  TerminalSize size_{kScreenRows, kScreenColumns};
};

// A console on a host: what the program draws goes into a ScreenBuffer,
// the one model of the screen, and the backend shows that model on its
// host. Colours and the cursor's state live in the model alone.
class ModelConsole : public Console {
 public:
  void SetColours(int foreground, int background) override {
    screen_.SetColours(foreground, background);
  }
  void SetForeground(int foreground) override {
    screen_.SetForeground(foreground);
  }
  void MoveCursor(int row, int column) override {
    screen_.MoveCursor(row, column);
  }
  void ShowCursor(int first, int last) override {
    screen_.ShowCursor(first, last);
  }
  void HideCursor() override { screen_.HideCursor(); }
  void Write(std::string_view text) override { screen_.Write(text); }
  void WriteLine(std::string_view text) override { screen_.WriteLine(text); }

 protected:
  // What the program has drawn.
  ScreenBuffer screen_;
};

}  // namespace vexo
