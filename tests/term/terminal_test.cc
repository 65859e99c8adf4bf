// The probe on the real terminal backend, in a tmux pane, driven with the
// bytes a sysop's terminal sends.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "support/temp_dir.h"
#include "support/tmux.h"

namespace vexo::support {
namespace {

std::string Probe() {
  const char* path = std::getenv("VEXO_PROBE");
  return path ? path : "";
}

Tmux::Options InPane(std::string command, std::string dir = {}) {
  Tmux::Options options;
  options.command = std::move(command);
  options.working_dir = std::move(dir);
  return options;
}

// Lines of the pane from the one holding `from` on, without blank ones.
std::vector<std::string> LinesFrom(const std::string& capture,
                                   const std::string& from) {
  std::vector<std::string> lines;
  std::size_t pos = capture.find(from);
  while (pos != std::string::npos && pos < capture.size()) {
    std::size_t end = capture.find('\n', pos);
    std::string line = capture.substr(pos, end - pos);
    if (!line.empty()) lines.push_back(line);
    pos = end == std::string::npos ? end : end + 1;
  }
  return lines;
}

// Polls (bounded) until the lines from "ready" on are `expected`, or more.
std::vector<std::string> AwaitLines(const Tmux& tmux,
                                    const std::vector<std::string>& expected) {
  std::vector<std::string> lines;
  for (int tries = 0; tries < 500 && lines.size() < expected.size(); ++tries) {
    if (tries > 0) usleep(20000);
    lines = LinesFrom(tmux.Capture(), "ready");
  }
  return lines;
}

void PauseMs(int ms) { usleep(static_cast<useconds_t>(ms) * 1000); }

class TerminalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(Probe().empty()) << "VEXO_PROBE not set";
  }
};

TEST_F(TerminalTest, TmuxIsOfTheThreeSeries) {
  EXPECT_EQ(Tmux::Version().rfind("tmux 3.", 0), 0u) << Tmux::Version();
}

TEST_F(TerminalTest, BoxAndTitleStandInTheirCellsInTheirColours) {
  Tmux tmux(InPane(ShellQuoted(Probe()) + " keys"));
  ASSERT_TRUE(tmux.WaitForText("ready")) << tmux.Capture();
  const auto cells = tmux.Cells();
  const struct {
    int row, column;
    std::string text;
    int foreground, background;
  } cases[] = {
      {4, 20, "╔", ansi::kLightBlue, ansi::kBlack},
      {4, 21, "═", ansi::kLightBlue, ansi::kBlack},
      {4, 60, "╗", ansi::kLightBlue, ansi::kBlack},
      {5, 20, "║", ansi::kLightBlue, ansi::kBlack},
      {5, 60, "║", ansi::kLightBlue, ansi::kBlack},
      {17, 20, "╚", ansi::kLightBlue, ansi::kBlack},
      {17, 59, "═", ansi::kLightBlue, ansi::kBlack},
      {17, 60, "╝", ansi::kLightBlue, ansi::kBlack},
      {6, 35, " ", ansi::kYellow, ansi::kBlue},  // " VEXO probe " from 35
      {6, 36, "V", ansi::kYellow, ansi::kBlue},
      {6, 45, "e", ansi::kYellow, ansi::kBlue},
      {6, 46, " ", ansi::kYellow, ansi::kBlue},
      {6, 34, " ", ansi::kLightBlue, ansi::kBlack},  // the box's blank inside
  };
  for (const auto& c : cases) {
    const TermCell cell = Tmux::At(cells, c.row, c.column);
    EXPECT_EQ(cell.text, c.text) << c.row << "," << c.column;
    // A blank shows no foreground, and the console leaves a blank that is
    // there already alone.
    if (c.text != " ") {
      EXPECT_EQ(cell.foreground, c.foreground) << c.row << "," << c.column;
    }
    EXPECT_EQ(cell.background, c.background) << c.row << "," << c.column;
  }
  EXPECT_EQ(tmux.Capture().find("[VEXO"), std::string::npos);
  tmux.SendText("q");
  ASSERT_TRUE(tmux.WaitForExit()) << tmux.Capture();
  EXPECT_EQ(tmux.exit_status(), 0);
}

TEST_F(TerminalTest, KeysFromTheTerminalAreDecoded) {
  Tmux tmux(InPane(ShellQuoted(Probe()) + " keys"));
  ASSERT_TRUE(tmux.WaitForText("ready")) << tmux.Capture();
  const struct {
    std::string bytes, shown;
  } cases[] = {
      {"\x1b[A", "key Up"},      {"\x1bOB", "key Down"},
      {"\x1b[1;5D", "key Left"}, {"\x7f", "key Backspace"},
      {"\r", "key Enter"},       {"\x1b[15~", "key Other"},
      {"\x1bOP", "key Other"},   {"\xc3\xa9", "key Other"},
      {"\x1b", "key Esc"},  // alone: no further key sent to end it
  };
  std::vector<std::string> expected = {"ready"};
  for (const auto& c : cases) {
    tmux.SendBytes(c.bytes);
    expected.push_back(c.shown);
    // Each key's answer comes before the next key is sent: one line per
    // key, none half-read, and the lone Esc answered without a further key.
    ASSERT_EQ(AwaitLines(tmux, expected), expected) << "after " << c.shown;
  }
  tmux.SendText("q");
  ASSERT_TRUE(tmux.WaitForExit()) << tmux.Capture();
  EXPECT_EQ(tmux.exit_status(), 0);
}

// What a remote link does to keys: Esc and the next key in one packet, an
// arrow's bytes in two. The lone-Esc wait is 200 ms; tmux adds a few ms of
// its own to each pause.
TEST_F(TerminalTest, KeysInPiecesOrTogetherAreTheKeysTyped) {
  Tmux tmux(InPane(ShellQuoted(Probe()) + " keys"));
  ASSERT_TRUE(tmux.WaitForText("ready")) << tmux.Capture();
  const struct {
    const char* name;
    std::vector<std::string> pieces;
    int pause_ms;  // between the pieces
    std::vector<std::string> shown;
  } cases[] = {
      {"Esc and a digit in one write",
       {std::string(term_keys::kEsc) + "2"},
       0,
       {"key Esc", "key '2'"}},
      {"Esc and a letter in one write", {"\x1bx"}, 0, {"key Esc", "key 'x'"}},
      {"arrow cut after its ESC", {"\x1b", "[A"}, 80, {"key Up"}},
      // Once "[" or "O" has come, no pause makes Esc of it.
      {"arrow cut after its [", {"\x1b[", "B"}, 600, {"key Down"}},
      {"SS3 arrow cut after its O", {"\x1bO", "A"}, 600, {"key Up"}},
      {"Ctrl-L", {"\x0c"}, 0, {"key Redraw"}},
  };
  std::vector<std::string> expected = {"ready"};
  for (const auto& c : cases) {
    for (std::size_t i = 0; i < c.pieces.size(); ++i) {
      if (i > 0) PauseMs(c.pause_ms);
      tmux.SendBytes(c.pieces[i]);
    }
    expected.insert(expected.end(), c.shown.begin(), c.shown.end());
    ASSERT_EQ(AwaitLines(tmux, expected), expected) << c.name;
  }
  tmux.SendText("q");
  ASSERT_TRUE(tmux.WaitForExit()) << tmux.Capture();
}

TEST_F(TerminalTest, ANewWindowSizeIsARedrawKey) {
  Tmux tmux(InPane(ShellQuoted(Probe()) + " keys"));
  ASSERT_TRUE(tmux.WaitForText("ready")) << tmux.Capture();
  std::vector<std::string> expected = {"ready"};
  // Rows enough for the probe's lines, which do not follow the window.
  const struct { int columns, rows; } sizes[] = {{100, 30}, {81, 26}};
  for (const auto& size : sizes) {
    tmux.Resize(size.columns, size.rows);
    expected.push_back("key Redraw");
    ASSERT_EQ(AwaitLines(tmux, expected), expected)
        << size.columns << "x" << size.rows;
  }
  tmux.SendText("x");  // keys still come as typed after it
  expected.push_back("key 'x'");
  ASSERT_EQ(AwaitLines(tmux, expected), expected);
  tmux.SendText("q");
  ASSERT_TRUE(tmux.WaitForExit()) << tmux.Capture();
  EXPECT_EQ(tmux.exit_status(), 0);
}

TEST_F(TerminalTest, SignalLeavesTheTerminalAsItWas) {
  const struct {
    const char* name;
    int signal;
    bool typed;  // Ctrl-C at the keyboard rather than kill
  } cases[] = {{"INT", SIGINT, true},
               {"TERM", SIGTERM, false},
               {"HUP", SIGHUP, false},
               {"QUIT", SIGQUIT, false}};
  for (const auto& c : cases) {
    TempDir dir;
    // The shell survives Ctrl-C (its trap), then reports what it found.
    const std::string script =
        "trap : INT; stty -g > before; " + ShellQuoted(Probe()) +
        " wait; echo \"status=$?\"; stty -g > after; printf AFTER; "
        "sleep 600";  // the pane stays alive to be looked at
    Tmux tmux(InPane("sh -c " + ShellQuoted(script), dir.path()));
    ASSERT_TRUE(tmux.WaitForText("waiting")) << tmux.Capture();
    const std::string screen = tmux.Capture();
    const std::size_t at = screen.find("pid ");
    ASSERT_NE(at, std::string::npos) << screen;
    const int pid = std::atoi(screen.c_str() + at + 4);
    ASSERT_GT(pid, 0) << screen;
    EXPECT_NE(dir.Read("before"), "");
    if (c.typed) {
      tmux.SendKey("C-c");
    } else {
      ASSERT_EQ(kill(pid, c.signal), 0);
    }
    ASSERT_TRUE(tmux.WaitForText("AFTER")) << c.name << "\n" << tmux.Capture();
    const std::string capture = tmux.Capture();
    EXPECT_NE(capture.find("status=" + std::to_string(128 + c.signal)),
              std::string::npos)
        << c.name << "\n"
        << capture;
    EXPECT_EQ(dir.Read("after"), dir.Read("before")) << c.name;
    EXPECT_EQ(tmux.Format("#{cursor_flag}"), "1") << c.name;
    const auto cells = tmux.Cells();
    for (int row = 1; row <= static_cast<int>(cells.size()); ++row) {
      for (int column = 1; column <= 5; ++column) {
        const TermCell cell = Tmux::At(cells, row, column);
        if (cell.text != "A") continue;
        EXPECT_EQ(cell.foreground, -1) << c.name;
        EXPECT_EQ(cell.background, -1) << c.name;
      }
    }
  }
}

TEST_F(TerminalTest, RawModeHoldsWhileTheProbeWaits) {
  Tmux tmux(InPane(ShellQuoted(Probe()) + " wait"));
  ASSERT_TRUE(tmux.WaitForText("waiting")) << tmux.Capture();
  const std::string tty = tmux.Format("#{pane_tty}");
  TempDir dir;
  const std::string command =
      "stty -F " + tty + " -a > " + ShellQuoted(dir.Path("modes"));
  ASSERT_EQ(std::system(command.c_str()), 0);
  const std::string modes = dir.Read("modes");
  for (const char* flag : {"-icanon", "-echo ", "-icrnl", "-ixon", "isig"})
    EXPECT_NE(modes.find(flag), std::string::npos) << flag << "\n" << modes;
  EXPECT_EQ(modes.find("-isig"), std::string::npos) << modes;
  EXPECT_EQ(tmux.Format("#{cursor_flag}"), "0");
}

}  // namespace
}  // namespace vexo::support
