#include "console/plain_console.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "console/blocks.h"
#include "platform/terminal_posix.h"

namespace vexo {
namespace {

class CaptureIo final : public TerminalIo {
 public:
  void Send(std::string_view bytes) override { bytes_ += bytes; }
  std::optional<Key> ReadKey(int) override { return std::nullopt; }
  bool input_closed() const override { return true; }
  std::optional<TerminalSize> Size() const override { return std::nullopt; }
  void SetRestoreSequence(std::string_view) override {}
  std::string bytes_;
};

TEST(PlainConsole, ProgressLinesComeOutOneLineEach) {
  CaptureIo io;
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
    EXPECT_EQ(io.bytes_.substr(0, 40),
              "VEXO / Tarnweb Caller ID for Renegade.\n\n");
  }
  std::string expected =
      "VEXO / Tarnweb Caller ID for Renegade.\n\n-=[ Checking Parametre ]=-\n";
  for (int i = 0; i < 30; ++i) {
    expected += "-=[ line " + std::to_string(i) + " ]=-\n";
  }
  EXPECT_EQ(io.bytes_, expected);
}

TEST(PlainConsole, FramedScreenComesOutAsAPictureOfText) {
  CaptureIo io;
  PlainConsole console(io);
  console.ClearScreen();
  console.WriteLine("title");
  DrawFramedBox(console, 2, 3, 4, 8);
  console.MoveCursor(3, 5);
  console.Write("ok\xB1");
  console.MoveCursor(5, 1);
  console.WriteLine("");
  console.Flush();
  EXPECT_EQ(io.bytes_,
            "title\n"
            "  ╔════╗\n"
            "  ║ ok▒║\n"
            "  ╚════╝\n"
            "\n");
  const std::size_t sent = io.bytes_.size();
  console.Flush();  // nothing twice
  console.ClearScreen();
  EXPECT_EQ(io.bytes_.size(), sent);
  EXPECT_EQ(io.bytes_.find('\x1b'), std::string::npos);
}

// The keyboard as the board may leave it: a pipe or a file that ends.
TEST(PlainConsole, KeysFromAPipeAndItsEnd) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  const std::string typed = "y\x1b[A\r\x1b";
  ASSERT_EQ(write(fds[1], typed.data(), typed.size()),
            static_cast<ssize_t>(typed.size()));
  close(fds[1]);
  CaptureIo out;
  {
    Terminal terminal(InputMode::kCooked, TerminalStreams{fds[0], -1});
    struct Io final : TerminalIo {
      Terminal& t;
      CaptureIo& out;
      Io(Terminal& term, CaptureIo& o) : t(term), out(o) {}
      void Send(std::string_view b) override { out.Send(b); }
      std::optional<Key> ReadKey(int ms) override { return t.ReadKey(ms); }
      bool input_closed() const override { return t.input_closed(); }
      std::optional<TerminalSize> Size() const override { return {}; }
      void SetRestoreSequence(std::string_view) override {}
    } io(terminal, out);
    PlainConsole console(io);
    console.WriteLine("Hit any key");
    EXPECT_EQ(console.WaitKey(), 'y');
    EXPECT_EQ(out.bytes_, "Hit any key\n");
    EXPECT_EQ(console.WaitKey(), keys::kUp);
    EXPECT_EQ(console.WaitKey(), keys::kEnter);
    EXPECT_EQ(console.WaitKey(), keys::kEsc);
    EXPECT_THROW(console.WaitKey(), KeyboardClosed);
    EXPECT_THROW(console.WaitKey(), KeyboardClosed);  // and again, at once
    EXPECT_EQ(console.PollKey(), std::nullopt);
  }
  close(fds[0]);
}

}  // namespace
}  // namespace vexo
