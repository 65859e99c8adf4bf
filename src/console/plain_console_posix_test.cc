// The plain console on a POSIX host's pipes.
#include "console/plain_console.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "platform/terminal_posix.h"

namespace vexo {
namespace {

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
