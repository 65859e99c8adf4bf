// src/console/plain_console.h: the console when standard output is not a
// terminal (the board may send it to a file or a pipe).
#pragma once
#include <string_view>

#include "console/model_console.h"
#include "platform/terminal.h"

namespace vexo {

// Plain UTF-8 text with LF line ends and no escape sequences. The console
// draws into an 80x25 model screen; a row that scrolls off its top is sent
// at once, and ClearScreen, Flush, a key wait and destruction send rows 1
// to the last row used (trailing blanks cut) and then forget them, so
// nothing is sent twice. Progress lines thus come out one line each, and
// a framed screen as a picture of text. The bell and tones are dropped: a
// log file has no speaker. Keys come from `io` as on a terminal.
class PlainConsole final : public ModelConsole {
 public:
  explicit PlainConsole(TerminalIo& io);
  ~PlainConsole() override;
  PlainConsole(const PlainConsole&) = delete;
  PlainConsole& operator=(const PlainConsole&) = delete;

  void ClearScreen() override;
  void Bell() override {}
  void Tone(int, int) override {}
  void Flush() override;

 protected:
  std::optional<Key> NextKey(bool wait) override {
    return io_.ReadKey(wait ? -1 : 0);
  }

 private:
  void SendRows();
  TerminalIo& io_;
};

}  // namespace vexo
