#include "console/plain_console.h"

#include <gtest/gtest.h>

#include <string>

#include "console/blocks.h"
#include "doubles/scripted_terminal.h"

namespace vexo {
namespace {

TEST(PlainConsole, ProgressLinesComeOutOneLineEach) {
  ScriptedTerminal io;
  {
    PlainConsole console(io);
    console.ClearScreen();
    console.SetForeground(kYellow);
    console.WriteLine("VEXO / Tarnweb Caller ID for Renegade.");
    console.WriteLine("");
    console.Bell();
    console.Write("-=[ Checking ");
    console.WriteLine("Parametre ]=-");
    for (int i = 0; i < 30; ++i) {
      console.WriteLine("-=[ line " + std::to_string(i) + " ]=-");
    }
    // Rows that scrolled away are out before anything is flushed.
    EXPECT_EQ(io.sent().substr(0, 40),
              "VEXO / Tarnweb Caller ID for Renegade.\n\n");
  }
  std::string expected =
      "VEXO / Tarnweb Caller ID for Renegade.\n\n-=[ Checking Parametre ]=-\n";
  for (int i = 0; i < 30; ++i) {
    expected += "-=[ line " + std::to_string(i) + " ]=-\n";
  }
  EXPECT_EQ(io.sent(), expected);
}

TEST(PlainConsole, FramedScreenComesOutAsAPictureOfText) {
  ScriptedTerminal io;
  PlainConsole console(io);
  console.ClearScreen();
  console.WriteLine("title");
  DrawFramedBox(console, 2, 3, 4, 8);
  console.MoveCursor(3, 5);
  console.Write("ok\xB1");
  console.MoveCursor(5, 1);
  console.WriteLine("");
  console.Flush();
  EXPECT_EQ(io.sent(),
            "title\n"
            "  ╔════╗\n"
            "  ║ ok▒║\n"
            "  ╚════╝\n"
            "\n");
  const std::size_t sent = io.sent().size();
  console.Flush();  // nothing twice
  console.ClearScreen();
  EXPECT_EQ(io.sent().size(), sent);
  EXPECT_EQ(io.sent().find('\x1b'), std::string::npos);
}

}  // namespace
}  // namespace vexo
