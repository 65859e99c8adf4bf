// tests/doubles/scripted_console.h: the tests' console, over the screen
// model: what the program has drawn, readable at any time, keys from a
// script, and the speaker counted.
#pragma once
#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/model_console.h"

namespace vexo {

struct ToneEvent {
  int hz, ticks;
  friend bool operator==(const ToneEvent&, const ToneEvent&) = default;
};

// Keys come from a script given with Type; a used-up script is a closed
// keyboard. Bells and tones are counted, not sounded. The window is 80x25
// until the test gives it another size.
class ScriptedConsole : public ModelConsole {
 public:
  void Bell() override { ++bells_; }
  void Tone(int hz, int ticks) override { tones_.push_back({hz, ticks}); }

  // Keys that PollKey and WaitKey hand out, in order.
  void Type(Key key) { keys_.push_back(key); }
  void Type(const std::vector<Key>& keys) {
    keys_.insert(keys_.end(), keys.begin(), keys.end());
  }
  // Each byte of `text` as one key.
  void TypeText(std::string_view text);
  // The size of the host's window that Size answers.
  void SetSize(TerminalSize size) { size_ = size; }
  std::optional<TerminalSize> Size() const override { return size_; }

  int bells() const { return bells_; }
  const std::vector<ToneEvent>& tones() const { return tones_; }
  std::size_t keys_left() const { return keys_.size(); }

  // The screen as drawn (ScreenBuffer says what each tells).
  const Cell& At(int row, int column) const { return screen_.At(row, column); }
  std::string Text(int row, int column, int length) const {
    return screen_.Text(row, column, length);
  }
  std::string RowText(int row) const { return screen_.RowText(row); }
  const ScreenRow& Row(int row) const { return screen_.Row(row); }
  int cursor_row() const { return screen_.cursor_row(); }
  int cursor_column() const { return screen_.cursor_column(); }
  bool cursor_visible() const { return screen_.cursor_visible(); }
  int foreground() const { return screen_.foreground(); }
  int background() const { return screen_.background(); }
  int last_row_used() const { return screen_.last_row_used(); }

 protected:
  // The next scripted key, waiting or not.
  std::optional<Key> NextKey(bool wait) override;

 private:
  int bells_ = 0;
  std::vector<ToneEvent> tones_;
  std::deque<Key> keys_;
  TerminalSize size_{kScreenRows, kScreenColumns};
};

}  // namespace vexo
