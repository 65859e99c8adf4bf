#include "console/plain_console.h"

#include <string>

#include "console/cp437.h"

namespace vexo {
namespace {

std::string TextLine(const ScreenRow& row) {
  std::string bytes;
  for (const Cell& cell : row) bytes.push_back(static_cast<char>(cell.byte));
  bytes.erase(bytes.find_last_not_of(' ') + 1);
  std::string line = Cp437ToUtf8(bytes);
  line.push_back('\n');
  return line;
}

}  // namespace

PlainConsole::PlainConsole(TerminalIo& io) : io_(io) {
  screen_.on_scroll = [this](const ScreenRow& row) { io_.Send(TextLine(row)); };
}

PlainConsole::~PlainConsole() { SendRows(); }

void PlainConsole::SendRows() {
  std::string text;
  for (int r = 1; r <= screen_.last_row_used(); ++r) {
    text += TextLine(screen_.Row(r));
  }
  if (!text.empty()) io_.Send(text);
  screen_.ClearScreen();
}

void PlainConsole::ClearScreen() { SendRows(); }

void PlainConsole::Flush() { SendRows(); }

}  // namespace vexo
