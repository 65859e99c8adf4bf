// src/console/model_console.h: the consoles that draw into the screen model.
#pragma once
#include <optional>
#include <string_view>

#include "console/console.h"
#include "console/screen_buffer.h"

namespace vexo {

// A console over the one model of the screen: what the program draws goes
// into a ScreenBuffer, and the backend shows that model on its host, or
// keeps it. Colours and the cursor's state live in the model alone.
class ModelConsole : public Console {
 public:
  void ClearScreen() override { screen_.ClearScreen(); }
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

// A console that no one sees, for a run tried aside: what is drawn stays in
// the model, the keyboard is closed and the speaker silent.
class HiddenConsole final : public ModelConsole {
 public:
  void Bell() override {}
  void Tone(int, int) override {}

 protected:
  std::optional<Key> NextKey(bool) override { return std::nullopt; }
};

}  // namespace vexo
