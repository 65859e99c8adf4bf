#include "console/plain_console.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "console/blocks.h"
#include "doubles/scripted_terminal.h"
#include "platform/terminal_posix.h"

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

// The keyboard as the board may leave it: a pipe or a file that ends; and
// the text to another pipe, as to a log.
TEST(PlainConsole, KeysFromAPipeAndItsEnd) {
  int input[2], output[2];
  ASSERT_EQ(pipe(input), 0);
  ASSERT_EQ(pipe(output), 0);
  // What was not sent before the key wait must not be waited for here.
  ASSERT_EQ(fcntl(output[0], F_SETFL, O_NONBLOCK), 0);
  const std::string typed = "y\x1b[A\r\x1b";
  ASSERT_EQ(write(input[1], typed.data(), typed.size()),
            static_cast<ssize_t>(typed.size()));
  close(input[1]);
  {
    Terminal terminal(InputMode::kCooked, TerminalStreams{input[0], output[1]});
    PlainConsole console(terminal);
    console.WriteLine("Hit any key");
    EXPECT_EQ(console.WaitKey(), 'y');
    char sent[64];
    const ssize_t got = read(output[0], sent, sizeof sent);
    ASSERT_GT(got, 0);
    EXPECT_EQ(std::string(sent, static_cast<std::size_t>(got)),
              "Hit any key\n");
    EXPECT_EQ(console.WaitKey(), keys::kUp);
    EXPECT_EQ(console.WaitKey(), keys::kEnter);
    EXPECT_EQ(console.WaitKey(), keys::kEsc);
    EXPECT_THROW(console.WaitKey(), KeyboardClosed);
    EXPECT_THROW(console.WaitKey(), KeyboardClosed);  // and again, at once
    EXPECT_EQ(console.PollKey(), std::nullopt);
  }
  for (int fd : {input[0], output[0], output[1]}) close(fd);
}

}  // namespace
}  // namespace vexo
