#include "console/ansi_console.h"

#include <gtest/gtest.h>

#include <string>

#include "console/blocks.h"
#include "doubles/scripted_terminal.h"

namespace vexo {
namespace {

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
    ScriptedTerminal io;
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
  ScriptedTerminal io;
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
  ScriptedTerminal io;
  AnsiConsole console(io);
  console.ClearScreen();
  console.Write("a");
  console.Flush();
  // Each case writes its letter where the one before left the cursor.
  const struct {
    int row, column;
    char letter;
    std::string move;
  } cases[] = {
      {1, 10, 'b', "\x1b[8C"},
      {1, 1, 'c', "\r"},
      {5, 1, 'd', "\x1b[5H"},
      {7, 12, 'e', "\x1b[7;12H"},
      {1, 1, 'f', "\x1b[H"},
      {2, 1, 'g', "\r\n"},
      {4, 3, 'h', "\x1b[2B "},
      {3, 4, 'i', "\x1b[A"},
      {25, 80, 'j', "\x1b[25;80H"},
      {25, 76, 'k', "\x1b[76G"},  // from the pending line end: absolute
      {25, 74, 'l', "\b\b\b"},
      // Over two cells already right: they are written again.
      {25, 77, 'm', " k"},
  };
  io.Take();
  for (const auto& c : cases) {
    console.MoveCursor(c.row, c.column);
    console.Write(std::string(1, c.letter));
    console.Flush();
    EXPECT_EQ(io.Take(), c.move + c.letter) << c.row << "," << c.column;
  }
}

TEST(AnsiConsole, CellsThatAlreadyLookRightAreNotSent) {
  ScriptedTerminal io;
  AnsiConsole console(io);
  console.ClearScreen();
  console.SetColours(kLightGreen, kBlack);
  console.MoveCursor(3, 1);
  console.Write("Label:    value");
  console.HideCursor();
  console.Flush();
  io.Take();
  // The same text again, and blanks in another foreground: nothing to send.
  console.MoveCursor(3, 1);
  console.Write("Label:");
  console.SetForeground(kWhite);
  console.Write("    ");
  console.Flush();
  EXPECT_EQ(io.Take(), "");
  // Only the cells that change, with the colours they change to.
  console.MoveCursor(3, 1);
  console.SetForeground(kLightGreen);
  console.Write("Label:    vALUE");
  console.Flush();
  EXPECT_EQ(io.Take(), "\x1b[4DALUE");
  console.SetForeground(kWhite);
  console.MoveCursor(3, 11);
  console.Write("vALUE");
  console.Flush();
  EXPECT_EQ(io.Take(), "\x1b[5D\x1b[97mvALUE");
  // A cell of another background is no blank of this one.
  console.SetColours(kWhite, kBlue);
  console.MoveCursor(3, 7);
  console.Write(" ");
  console.Flush();
  EXPECT_EQ(io.Take(), "\x1b[7G\x1b[44m ");
}

TEST(AnsiConsole, BackspaceInAWideFieldSendsOneCell) {
  // What the field editor writes for a Backspace in a 45-column field that
  // holds "C:\RG\LOGS": the shortened value, the fill bytes, the cursor.
  ScriptedTerminal io;
  AnsiConsole console(io);
  console.ClearScreen();
  console.SetColours(kLightGrey, kBlack);
  console.MoveCursor(7, 25);
  console.Write("[" + std::string(45, '\xB1') + "]");
  console.SetColours(kLightMagenta, kBlack);
  console.MoveCursor(7, 26);
  console.ShowCursor(3, 8);
  console.Write("C:\\RG\\LOGS");
  console.Flush();
  io.Take();
  console.SetForeground(kLightMagenta);
  console.MoveCursor(7, 26);
  console.Write("C:\\RG\\LOG");
  console.SetForeground(kLightGrey);
  console.WriteLine(std::string(36, '\xB1'));
  console.MoveCursor(7, 35);
  console.Flush();
  EXPECT_EQ(io.Take(), "\b\x1b[37m\u2592\b");
}

TEST(AnsiConsole, KeystrokeInAFieldSendsJustTheCharacter) {
  ScriptedTerminal io;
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
  ScriptedTerminal io;
  {
    AnsiConsole console(io);
    console.ClearScreen();
    console.Flush();
    io.Take();
    DrawFramedBox(console, 1, 1, 3, 4);
    console.MoveCursor(3, 10);
    console.Write("\xB1\xB3\xF0\x07");
  }
  EXPECT_EQ(io.Take(), "╔══╗\r\n║  ║\r\n╚══╝\x1b[5C▒│≡•\x1b[0m\x1b[4H");
}

TEST(AnsiConsole, WritingColumn80WrapsLikeTheScreen) {
  ScriptedTerminal io;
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
  ScriptedTerminal io;
  io.SetSize(TerminalSize{40, 100});
  AnsiConsole console(io);
  console.ClearScreen();
  console.MoveCursor(25, 1);
  console.WriteLine("a");  // the screen scrolls; the taller terminal does not
  console.MoveCursor(24, 1);
  console.Write("b");
  console.Flush();
  // The cursor stands on the terminal's row 26 now, program row 25.
  EXPECT_EQ(io.Take(), "\x1b[0;37;40m\x1b[2J\x1b[25Ha\r\n\x1b[Ab");
}

TEST(AnsiConsole, ATerminalOfFewerRowsScrollsAtItsBottom) {
  ScriptedTerminal io;
  io.SetSize(TerminalSize{4, 80});
  AnsiConsole console(io);
  console.ClearScreen();
  for (const char* line : {"l1", "l2", "l3", "l4", "l5", "l6"}) {
    console.WriteLine(line);
  }
  console.Flush();
  EXPECT_EQ(io.Take(),
            "\x1b[0;37;40m\x1b[2J\x1b[Hl1\r\nl2\r\nl3\r\nl4\r\nl5\r\nl6\r\n");
  // Row 1 went off the terminal's top: what is written there is sent,
  // even what the row held.
  console.MoveCursor(1, 1);
  console.Write("l1");
  console.Flush();
  EXPECT_EQ(io.Take(), "\x1b[Hl1");
}

TEST(AnsiConsole, ANarrowTerminalGetsEveryCell) {
  ScriptedTerminal io;
  io.SetSize(TerminalSize{25, 60});
  AnsiConsole console(io);
  console.ClearScreen();
  console.MoveCursor(2, 70);
  console.Write("abc");
  console.Flush();
  io.Take();
  // It wraps the row where the screen does not: nothing is taken as shown,
  // and no move counts columns from where the cursor stands.
  console.MoveCursor(2, 70);
  console.Write("abc");
  console.MoveCursor(2, 75);
  console.Write(" ");
  console.Flush();
  EXPECT_EQ(io.Take(), "\x1b[70Gabc\x1b[75G ");
}

TEST(AnsiConsole, BeforeAnyPositionTextGoesWhereTheCursorStands) {
  ScriptedTerminal io;
  {
    AnsiConsole console(io);
    console.WriteLine("Hit any key");
    console.Write("x");
  }
  EXPECT_EQ(io.Take(), "\x1b[0;37;40mHit any key\r\nx\x1b[0m");
}

TEST(AnsiConsole, OutputWaitsForTheKeyWait) {
  ScriptedTerminal io({keys::kUp});
  AnsiConsole console(io);
  console.ClearScreen();
  console.Write("abc");
  console.Bell();
  console.Tone(370, 1);
  EXPECT_EQ(io.sent(), "");
  EXPECT_EQ(console.WaitKey(), keys::kUp);
  EXPECT_EQ(io.Take(), "\x1b[0;37;40m\x1b[2J\x1b[Habc\x07\x07");
  EXPECT_THROW(console.WaitKey(), KeyboardClosed);
  EXPECT_EQ(console.PollKey(), std::nullopt);
}

TEST(AnsiConsole, RedrawKeyForgetsWhatTheTerminalShows) {
  ScriptedTerminal io({keys::kRedraw});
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
  ScriptedTerminal io;
  {
    AnsiConsole console(io);
    EXPECT_EQ(io.restore(), "\x18\x1b[0m\x1b[?25h");
    console.ClearScreen();
    console.SetColours(kWhite, kRed);
    console.MoveCursor(19, 1);
    console.ShowCursor(0, 7);
    console.Flush();
    EXPECT_EQ(io.restore(), "\x18\x1b[0m\x1b[?25h\x1b[0 q");
    console.HideCursor();
    console.MoveCursor(20, 5);
    console.Flush();
    io.Take();
  }
  EXPECT_EQ(io.Take(), "\r\n\x1b[5G\x1b[0m\x1b[?25h\x1b[0 q");
  EXPECT_EQ(io.restore(), "");
}

TEST(AnsiConsole, LeavingPutsTheCursorBelowAllThatWasWritten) {
  const struct {
    const char* name;
    int terminal_rows;
    int lowest_row;     // the row written last, at columns 1 to 3
    int row, column;    // where the cursor is left
    std::string move;   // the move below, as a signal's restore has it
    std::string leave;  // what leaving sends
  } cases[] = {
      {"in a field", 25, 24, 7, 30, "\x1b[25H", "\x1b[0m\x1b[25H"},
      {"below already", 25, 6, 7, 1, "\x1b[7H", ""},
      {"at the end of the row", 25, 6, 6, 4, "\x1b[7H", "\x1b[0m\x1b[7H"},
      {"last row written", 25, 25, 25, 4, "\x1b[25H\r\n",
       "\x1b[0m\x1b[25H\r\n"},
      {"a short terminal's last row", 24, 24, 7, 30, "\x1b[24H\r\n",
       "\x1b[0m\x1b[24H\r\n"},
      {"a tall terminal", 40, 25, 7, 30, "\x1b[26H", "\x1b[0m\x1b[26H"},
  };
  for (const auto& c : cases) {
    ScriptedTerminal io;
    io.SetSize(TerminalSize{c.terminal_rows, 80});
    AnsiConsole console(io);
    console.ClearScreen();
    console.MoveCursor(c.lowest_row, 1);
    console.Write("abc");
    console.MoveCursor(c.row, c.column);
    console.Flush();
    EXPECT_EQ(io.restore(), "\x18\x1b[0m\x1b[?25h" + c.move) << c.name;
    io.Take();
    console.LeaveScreen();
    console.Flush();
    EXPECT_EQ(io.Take(), c.leave) << c.name;
  }
}

TEST(AnsiConsole, ASignalLeavesBelowWhatWasSentOnly) {
  ScriptedTerminal io;
  AnsiConsole console(io);
  console.ClearScreen();
  console.MoveCursor(10, 5);
  console.Write("x");
  console.Flush();
  EXPECT_EQ(io.restore(), "\x18\x1b[0m\x1b[?25h\x1b[11H");
  console.MoveCursor(20, 5);
  console.Write("y");  // held back: the terminal does not show it yet
  EXPECT_EQ(io.restore(), "\x18\x1b[0m\x1b[?25h\x1b[11H");
  console.Flush();
  EXPECT_EQ(io.restore(), "\x18\x1b[0m\x1b[?25h\x1b[21H");
  console.WriteLine("");  // from row 20 to 21: nothing written below
  console.ClearScreen();
  console.Flush();
  EXPECT_EQ(io.restore(), "\x18\x1b[0m\x1b[?25h");
}

}  // namespace
}  // namespace vexo
