#include "console/ansi_console.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>

#include "console/blocks.h"

namespace vexo {
namespace {

// The bytes the console sends, and keys it is handed, in place of a
// terminal.
class CaptureIo final : public TerminalIo {
 public:
  void Send(std::string_view bytes) override {
    bytes_ += bytes;
    ++sends_;
  }
  std::optional<Key> ReadKey(int) override {
    if (keys_.empty()) return std::nullopt;
    const Key key = keys_.front();
    keys_.pop_front();
    return key;
  }
  bool input_closed() const override { return keys_.empty(); }
  std::optional<TerminalSize> Size() const override { return size_; }
  void SetRestoreSequence(std::string_view bytes) override { restore_ = bytes; }

  // What was sent since the last call.
  std::string Take() { return std::exchange(bytes_, {}); }

  std::string bytes_, restore_;
  std::deque<Key> keys_;
  int sends_ = 0;
  TerminalSize size_{25, 80};
};

TEST(AnsiConsole, PcColoursBecomeAnsiColours) {
  const struct {
    int foreground, background;
    std::string sgr;
  } cases[] = {
      {kBlack, kBlack, "30;40"},      {kBlue, kRed, "34;41"},
      {kGreen, kGreen, "32;42"},      {kCyan, kBrown, "36;43"},
      {kRed, kBlue, "31;44"},         {kMagenta, kMagenta, "35;45"},
      {kBrown, kCyan, "33;46"},       {kLightGrey, kLightGrey, "37;47"},
      {kDarkGrey, kBlack, "90;40"},   {kLightBlue, kBlack, "94;40"},
      {kLightGreen, kBlack, "92;40"}, {kLightCyan, kBlack, "96;40"},
      {kLightRed, kBlack, "91;40"},   {kLightMagenta, kBlack, "95;40"},
      {kYellow, kBlack, "93;40"},     {kWhite, kBlack, "97;40"},
  };
  for (const auto& c : cases) {
    CaptureIo io;
    {
      AnsiConsole console(io);
      console.SetColours(c.foreground, c.background);
      console.Write("x");
      console.Flush();
    }
    EXPECT_EQ(io.Take(), "\x1b[0;" + c.sgr + "mx\x1b[0m")
        << "colours " << c.foreground << " on " << c.background;
  }
}

TEST(AnsiConsole, SendsNoSequenceForWhatTheTerminalAlreadyShows) {
  CaptureIo io;
  AnsiConsole console(io);
  console.ClearScreen();
  console.Flush();
  EXPECT_EQ(io.Take(), "\x1b[0;37;40m\x1b[2J\x1b[H");

  console.SetColours(kYellow, kBlack);
  console.SetColours(kLightGrey, kBlack);  // back before anything was drawn
  console.MoveCursor(1, 1);
  console.Write("ab");
  console.SetForeground(kLightGrey);
  console.Write("c");
  console.SetForeground(kYellow);
  console.Write("d");
  console.SetColours(kYellow, kBlue);
  console.Write("e");
  console.MoveCursor(1, 6);  // already there
  console.Write("f");
  console.HideCursor();
  console.ShowCursor(0, 7);
  console.HideCursor();
  console.Flush();
  EXPECT_EQ(io.Take(), "abc\x1b[93md\x1b[44mef\x1b[?25l");
  console.Flush();
  EXPECT_EQ(io.Take(), "");
}

TEST(AnsiConsole, MovesTakeTheShortestSequence) {
  CaptureIo io;
  AnsiConsole console(io);
  console.ClearScreen();
  console.Write("a");
  console.Flush();
  const struct {
    int row, column;
    std::string move;
  } cases[] = {{1, 10, "\x1b[10G"},    {1, 1, "\r"},     {5, 1, "\x1b[5H"},
               {7, 12, "\x1b[7;12H"},  {1, 1, "\x1b[H"}, {2, 1, "\r\n"},
               {25, 80, "\x1b[25;80H"}};
  io.Take();
  for (const auto& c : cases) {
    console.MoveCursor(c.row, c.column);
    console.Write("z");
    console.Flush();
    EXPECT_EQ(io.Take(), c.move + "z") << c.row << "," << c.column;
  }
}

TEST(AnsiConsole, KeystrokeInAFieldSendsJustTheCharacter) {
  CaptureIo io;
  AnsiConsole console(io);
  console.ClearScreen();
  console.SetColours(kLightMagenta, kBlack);
  console.MoveCursor(7, 30);
  console.Write("C:\\R");
  console.Flush();
  io.Take();
  // What the field editor does for the next character typed.
  console.SetForeground(kLightMagenta);
  console.MoveCursor(7, 34);
  console.Write("G");
  console.Flush();
  EXPECT_EQ(io.Take(), "G");
}

TEST(AnsiConsole, TextGoesOutAsUtf8) {
  CaptureIo io;
  {
    AnsiConsole console(io);
    console.ClearScreen();
    console.Flush();
    io.Take();
    DrawFramedBox(console, 1, 1, 3, 4);
    console.MoveCursor(3, 10);
    console.Write("\xB1\xB3\xF0\x07");
  }
  EXPECT_EQ(io.Take(), "╔══╗\r\n║  ║\r\n╚══╝\x1b[10G▒│≡•\x1b[0m");
}

TEST(AnsiConsole, WritingColumn80WrapsLikeTheScreen) {
  CaptureIo io;
  AnsiConsole console(io);
  console.ClearScreen();
  console.MoveCursor(2, 79);
  console.Write("abc");
  console.MoveCursor(10, 80);
  console.WriteLine("z");  // one line end, not two
  console.Write("y");
  console.Flush();
  EXPECT_EQ(io.Take(),
            "\x1b[0;37;40m\x1b[2J\x1b[2;79Hab\r\nc\x1b[10;80Hz\r\ny");
}

TEST(AnsiConsole, ScrollingOnATallTerminalKeepsRowsOnTheText) {
  CaptureIo io;
  io.size_ = {40, 100};
  AnsiConsole console(io);
  console.ClearScreen();
  console.MoveCursor(25, 1);
  console.WriteLine("a");  // the screen scrolls; the taller terminal does not
  console.MoveCursor(24, 1);
  console.Write("b");
  console.Flush();
  EXPECT_EQ(io.Take(), "\x1b[0;37;40m\x1b[2J\x1b[25Ha\r\n\x1b[25Hb");
}

TEST(AnsiConsole, BeforeAnyPositionTextGoesWhereTheCursorStands) {
  CaptureIo io;
  {
    AnsiConsole console(io);
    console.WriteLine("Hit any key");
    console.Write("x");
  }
  EXPECT_EQ(io.Take(), "\x1b[0;37;40mHit any key\r\nx\x1b[0m");
}

TEST(AnsiConsole, OutputWaitsForTheKeyWait) {
  CaptureIo io;
  io.keys_ = {keys::kUp};
  AnsiConsole console(io);
  console.ClearScreen();
  console.Write("abc");
  console.Bell();
  console.Tone(370, 1);
  EXPECT_EQ(io.sends_, 0);
  EXPECT_EQ(console.WaitKey(), keys::kUp);
  EXPECT_EQ(io.Take(), "\x1b[0;37;40m\x1b[2J\x1b[Habc\x07\x07");
  EXPECT_THROW(console.WaitKey(), KeyboardClosed);
  EXPECT_EQ(console.PollKey(), std::nullopt);
}

TEST(AnsiConsole, RedrawKeyForgetsWhatTheTerminalShows) {
  CaptureIo io;
  io.keys_ = {keys::kRedraw};
  AnsiConsole console(io);
  console.ClearScreen();
  console.SetColours(kWhite, kBlack);
  console.MoveCursor(3, 5);
  console.Write("a");
  console.HideCursor();
  EXPECT_EQ(console.WaitKey(), keys::kRedraw);
  io.Take();
  // The window changed: where the cursor stands, its colours and whether it
  // shows are sent again, even where they were before.
  console.MoveCursor(3, 6);
  console.Write("b");
  console.Flush();
  EXPECT_EQ(io.Take(), "\x1b[3;6H\x1b[97;40mb\x1b[?25l");
}

TEST(AnsiConsole, LeavesTheTerminalRestored) {
  CaptureIo io;
  {
    AnsiConsole console(io);
    EXPECT_EQ(io.restore_, "\x18\x1b[0m\x1b[?25h");
    console.ClearScreen();
    console.SetColours(kWhite, kRed);
    console.MoveCursor(19, 1);
    console.ShowCursor(0, 7);
    console.Flush();
    EXPECT_EQ(io.restore_, "\x18\x1b[0m\x1b[?25h\x1b[0 q");
    console.HideCursor();
    console.MoveCursor(20, 5);
    console.Flush();
    io.Take();
  }
  EXPECT_EQ(io.Take(), "\x1b[20;5H\x1b[0m\x1b[?25h\x1b[0 q");
  EXPECT_EQ(io.restore_, "");
}

}  // namespace
}  // namespace vexo
