// A tiny program on the real terminal and the ANSI console, for the tests
// that drive it in a terminal emulator.
//   console_probe keys: draws the box, then names each key until "q".
//   console_probe wait: draws, shows its pid, and waits for keys forever,
//                       so a test can end it with a signal.
#include <unistd.h>

#include <sstream>
#include <string>
#include <string_view>

#include "console/ansi_console.h"
#include "console/blocks.h"
#include "platform/terminal.h"

namespace {

using namespace vexo;

std::string KeyName(Key key) {
  std::ostringstream name;
  name << key;
  return name.str();
}

void Draw(Console& console) {
  console.SetColours(kLightGrey, kBlack);
  console.ClearScreen();
  console.SetColours(kLightBlue, kBlack);
  DrawFramedBox(console, 4, 20, 17, 60);
  console.SetColours(kYellow, kBlue);
  WriteCentred(console, 6, " VEXO probe ");
  console.SetColours(kLightGrey, kBlack);
  console.MoveCursor(19, 1);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string_view mode = argc > 1 ? argv[1] : "keys";
  Terminal terminal(InputMode::kRaw);
  AnsiConsole console(terminal);
  try {
    Draw(console);
    if (mode == "wait") {
      console.WriteLine("pid " + std::to_string(getpid()) + " waiting");
      console.SetColours(kWhite, kRed);
      console.Write("red");
      console.HideCursor();
      for (;;) KeyWait(console);
    }
    console.WriteLine("ready");
    for (;;) {
      const Key key = KeyWait(console);
      if (key == 'q') break;
      console.WriteLine("key " + KeyName(key));
    }
  } catch (const KeyboardClosed&) {
    console.WriteLine("keyboard closed");
    return 3;
  }
  return 0;
}
