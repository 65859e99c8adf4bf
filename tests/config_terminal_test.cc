// The configuration program and the usage screen as the sysop meets them:
// the built vexo in a real terminal emulator (a tmux pane of 80x25 over a
// temporary board directory), driven with the bytes a terminal sends.
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "config/config_record.h"
#include "core/banner.h"
#include "gtest/gtest.h"
#include "screens/access_screen.h"
#include "screens/field_kit.h"
#include "screens/path_screen.h"
#include "screens/toggles_screen.h"
#include "support/process.h"
#include "support/samples.h"
#include "support/temp_dir.h"
#include "support/tmux.h"

namespace vexo {
namespace {

using support::ExpectGolden;

using support::CellOf;
using support::CrLf;
using support::ShellQuoted;
using support::TempDir;
using support::TermCell;
using support::Tmux;
using namespace support::term_keys;
namespace ansi = support::ansi;

constexpr long long kEvening = 921791107;  // 03-18-1999 21:05:07
constexpr std::string_view kLogPrefix = "21:05:07 | 03-18-1999";
// Slow machines and sanitized builds draw late; every wait is bounded.
constexpr int kWaitMs = 30000;

// Texts that tell which screen is up.
constexpr std::string_view kMenuShown = "4.   Quit to DOS";
constexpr std::string_view kPathShown = "Press the number you wish to edit.";
constexpr std::string_view kTogglesShown = "SPACE - toggle";
constexpr std::string_view kAccessShown = "System ACS / Password";
constexpr std::string_view kPromptShown = "(Y / N)";
constexpr std::string_view kFarewell =
    "Thank you for using VEXO / Tarnweb.  See you next time!";

// The shell words that start the built vexo with its clock standing still;
// the preload reaches only vexo, not the shell around it.
std::string Vexo(std::string_view arguments) {
  std::string command;
  for (const auto& [name, value] : support::FakeClockEnv(kEvening)) {
    command += name + "=" + ShellQuoted(value) + " ";
  }
  return command + ShellQuoted(support::VexoBinary()) + " " +
         std::string(arguments);
}

void PauseMs(int ms) { usleep(static_cast<useconds_t>(ms) * 1000); }

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The ids of the processes whose parent is `parent` and whose command line
// holds `word`, read from /proc.
std::vector<int> ChildrenOf(int parent, std::string_view word) {
  std::vector<int> children;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", ec)) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    const std::string stat = support::ReadHostFile(entry.path() / "stat");
    const std::size_t close = stat.rfind(')');
    if (close == std::string::npos) continue;
    std::istringstream fields(stat.substr(close + 1));
    char state = 0;
    int ppid = 0;
    if (!(fields >> state >> ppid) || ppid != parent) continue;
    const std::string command = support::ReadHostFile(entry.path() / "cmdline");
    if (command.find(word) != std::string::npos) {
      children.push_back(std::stoi(name));
    }
  }
  return children;
}

class ConfigTerminalTest : public ::testing::Test {
 protected:
  // Runs the sh `script` in a fresh pane over `dir` (the board directory
  // when empty).
  void Start(const std::string& script, const std::string& dir = "",
             int columns = 80, int rows = 25) {
    Tmux::Options options;
    options.command = script;
    options.working_dir = dir.empty() ? board_.path() : dir;
    options.columns = columns;
    options.rows = rows;
    tmux_ = std::make_unique<Tmux>(options);
  }
  // vexo with `arguments`, followed by the shell's report of its status.
  void StartVexo(std::string_view arguments, const std::string& dir = "",
                 int columns = 80, int rows = 25) {
    Start(Vexo(arguments) + "; echo \"exit=$?\"", dir, columns, rows);
  }

  bool Shows(std::string_view text, int timeout_ms = kWaitMs) const {
    return tmux_->WaitForText(text, timeout_ms);
  }
  std::string Screen() const { return tmux_->Capture(); }
  // Row 1-25 as text, trailing blanks cut.
  std::string Row(int row) const {
    const std::vector<std::string> lines = Lines(Screen());
    return row >= 1 && row <= static_cast<int>(lines.size()) ? lines[row - 1]
                                                             : "";
  }
  // The row (1-based) holding `text`; 0 when none does.
  int RowOf(std::string_view text) const {
    const std::vector<std::string> lines = Lines(Screen());
    for (std::size_t i = 0; i < lines.size(); ++i) {
      if (lines[i].find(text) != std::string::npos) {
        return static_cast<int>(i) + 1;
      }
    }
    return 0;
  }
  void Type(std::string_view text) const { tmux_->SendText(text); }
  void Press(std::string_view bytes) const { tmux_->SendBytes(bytes); }
  // Selects a field, types `text` into it and ends the editing.
  void Edit(char key, std::string_view text) const {
    Type(std::string(1, key));
    if (!text.empty()) Type(text);
    Press(kEnter);
  }
  // Sends `signal` to the vexo /CONFIG running in the pane.
  void SignalVexo(int signal) const {
    const std::vector<int> vexo =
        ChildrenOf(std::stoi(tmux_->Format("#{pane_pid}")), "/CONFIG");
    ASSERT_EQ(vexo.size(), 1u);
    ASSERT_EQ(kill(vexo[0], signal), 0);
  }
  // The exit status the shell reported, or -1 before it did.
  int ShellReportedStatus(std::string_view label = "exit=") const {
    const std::string screen = Screen();
    const std::size_t at = screen.find(label);
    if (at == std::string::npos) return -1;
    return std::atoi(screen.c_str() + at + label.size());
  }
  // The screen as the sysop sees it: each cell's character, background
  // and, but for a blank, foreground.
  std::string Look() const {
    std::string look;
    for (const auto& row : tmux_->Cells()) {
      for (const TermCell& cell : row) {
        look += cell.text + "/" + std::to_string(cell.background);
        if (cell.text != " ") look += "/" + std::to_string(cell.foreground);
        look += ' ';
      }
      look += '\n';
    }
    return look;
  }
  std::string Log() const { return board_.Read("VEXO.LOG"); }
  static std::string LogLines(std::initializer_list<std::string_view> lines) {
    std::string out;
    for (std::string_view line : lines) {
      out += line.empty() ? "" : std::string(kLogPrefix) + " [VEXO]: ";
      out += std::string(line) + "\r\n";
    }
    return out;
  }

  TempDir board_;
  std::unique_ptr<Tmux> tmux_;
};

TEST_F(ConfigTerminalTest, EditAndSaveWritesTheRecordAndLeavesTheNotice) {
  StartVexo("/CONFIG");
  ASSERT_TRUE(Shows(kMenuShown)) << Screen();

  Type("1");
  ASSERT_TRUE(Shows(kPathShown)) << Screen();
  Edit('1', "604");
  Edit('3', "C:\\RG");  // the save adds the closing backslash
  Edit('8', "TARNWEB");
  Type("9");
  Type("TARNWEBX");
  Press(kBackspace);
  Press(kEnter);
  Edit('b', "MAIN");  // a lower-case key selects field "B"
  ASSERT_TRUE(Shows("[MAIN\u2592")) << Screen();
  {
    const auto cells = tmux_->Cells();
    // The directory stays as typed until the save.
    for (int column = 26; column <= 30; ++column) {
      const TermCell cell = Tmux::At(cells, 8, column);
      EXPECT_EQ(cell.text, std::string(1, "C:\\RG"[column - 26])) << column;
      EXPECT_EQ(cell.foreground, ansi::kLightMagenta) << column;
    }
    EXPECT_EQ(Tmux::At(cells, 8, 31).text, "\u2592");
    EXPECT_EQ(Tmux::At(cells, 15, 33).text, "\u2592");  // Backspace refilled
    EXPECT_EQ(Tmux::At(cells, 15, 33).foreground, ansi::kLightGrey);
  }
  Press(kEsc);
  ASSERT_TRUE(Shows(kMenuShown)) << Screen();

  Type("2");
  ASSERT_TRUE(Shows(kTogglesShown)) << Screen();
  Press(kUp);  // from the first toggle round to "CBV Door file type"
  Type(" ");
  Press(kDown);  // and round again to the first
  Press(kDownSs3);
  Type(" ");
  ASSERT_TRUE(Shows("Spitfire (SFDOORS.DAT)")) << Screen();
  ASSERT_TRUE(Shows("Accept PRIVATE (PVT)     : No")) << Screen();
  {
    const auto cells = tmux_->Cells();
    EXPECT_EQ(Tmux::At(cells, 8, 43).text, "N");
    EXPECT_EQ(Tmux::At(cells, 8, 43).foreground, ansi::kWhite);  // highlighted
    EXPECT_EQ(Tmux::At(cells, 17, 43).text, "S");
    EXPECT_EQ(Tmux::At(cells, 17, 43).foreground, ansi::kDarkGrey);
    EXPECT_EQ(Tmux::At(cells, 7, 43).foreground, ansi::kDarkGrey);
  }
  Press(kEsc);
  ASSERT_TRUE(Shows(kMenuShown)) << Screen();

  Type("3");
  ASSERT_TRUE(Shows(kAccessShown)) << Screen();
  Edit('1', "S20");
  Edit('2', "b");
  Edit('3', "RIVERSIDE");
  Edit('4', "%1 %2");
  ASSERT_TRUE(Shows("[%1 %2\u2592")) << Screen();
  {
    const auto cells = tmux_->Cells();
    for (int column = 54; column <= 62; ++column) {
      EXPECT_EQ(Tmux::At(cells, 11, column).text,
                std::string(1, kMaskCharacter))
          << column;
      EXPECT_EQ(Tmux::At(cells, 11, column).foreground, ansi::kLightMagenta);
    }
    EXPECT_EQ(Tmux::At(cells, 11, 63).text, "\u2592");
    EXPECT_EQ(Screen().find("RIVERSIDE"), std::string::npos) << Screen();
  }
  Press(kEsc);
  ASSERT_TRUE(Shows(kMenuShown)) << Screen();

  Type("4");
  ASSERT_TRUE(Shows(kPromptShown)) << Screen();
  Type("Y");
  ASSERT_TRUE(Shows("exit=")) << Screen();

  EXPECT_EQ(ShellReportedStatus(), 0) << Screen();
  ConfigRecord expected;
  SetToggleDefaults(expected);
  expected.AreaCode = "604";
  expected.MainPath = "C:\\RG";
  expected.MessageInputName = "TARNWEB";
  expected.MessageOutputName = "TARNWEB";
  expected.MainMenuName = "MAIN";
  expected.Set(Toggle::AcceptPrivate, ToggleValue::No);
  expected.Set(Toggle::CbvDoorFileType, ToggleValue::Spitfire);
  expected.NewUserAccess = "S20";
  expected.ValidatedSubscription = "B";  // stored in upper case
  expected.AutoValidationPassword = "RIVERSIDE";
  expected.CbvCommandLine = "%1 %2";
  CompleteDirectories(expected);
  EXPECT_EQ(board_.Read("VEXO.CFG"), EncodeConfig(expected));
  struct stat st {};
  ASSERT_EQ(stat(board_.Path("VEXO.CFG").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  // The screens drew on the normal screen: the menu, the prompt and the
  // notice stay, and the shell went on below them.
  {
    const auto cells = tmux_->Cells();
    for (int column = 36; column <= 46; ++column) {  // "   Saved   "
      EXPECT_EQ(Tmux::At(cells, 12, column).text,
                std::string(1, "   Saved   "[column - 36]))
          << column;
      if (Tmux::At(cells, 12, column).text != " ") {  // a blank shows none
        EXPECT_EQ(Tmux::At(cells, 12, column).foreground, ansi::kLightGreen)
            << column;
      }
    }
  }
  EXPECT_EQ(Screen().find("Saving..."), std::string::npos);
  EXPECT_NE(Row(6).find("1.   Path / Filename / Number"), std::string::npos);
  EXPECT_NE(Row(15).find("4.   Quit to DOS"), std::string::npos);
  EXPECT_NE(Row(10).find("There were some changes made."), std::string::npos);
  const int shell_row = RowOf("exit=0");
  EXPECT_GE(shell_row, 19) << Screen();
  EXPECT_LE(shell_row, 20) << Screen();
  EXPECT_EQ(tmux_->Format("#{cursor_flag}"), "1");

  EXPECT_EQ(Log(), LogLines({"Vexo v4.10 - Logfile Opened",
                             "Reading Configuration file",
                             "Entering menu (Path / Filename / Number)",
                             "Entering menu (Toggles)",
                             "Entering menu (System ACS / Password)",
                             "Saving configuration file", "Exit to DOS",
                             "Vexo v4.10 - Logfile Closed", ""}));
}

TEST_F(ConfigTerminalTest, QuitWithoutChangesShowsTheExitBanner) {
  StartVexo("/CONFIG");
  ASSERT_TRUE(Shows(kMenuShown)) << Screen();
  Type("2");  // looking and moving the highlight changes nothing
  ASSERT_TRUE(Shows(kTogglesShown)) << Screen();
  Press(kDown);
  Press(kEsc);
  ASSERT_TRUE(Shows(kMenuShown)) << Screen();
  Type("4");
  ASSERT_TRUE(Shows("exit=")) << Screen();

  EXPECT_EQ(ShellReportedStatus(), 0);
  for (int row = 1; row <= 4; ++row) {
    EXPECT_EQ(Row(row), kBanner[row - 1]) << row;
  }
  EXPECT_EQ(Row(5), "");
  EXPECT_EQ(Row(6), kFarewell);
  EXPECT_EQ(Row(8), "exit=0");
  EXPECT_EQ(Screen().find(kPromptShown), std::string::npos);
  EXPECT_FALSE(board_.Exists("VEXO.CFG"));
  EXPECT_EQ(Log(),
            LogLines({"Vexo v4.10 - Logfile Opened",
                      "Reading Configuration file", "Entering menu (Toggles)",
                      "Exit to DOS", "Vexo v4.10 - Logfile Closed", ""}));
}

TEST_F(ConfigTerminalTest, DiscardWithNLeavesTheFileAsItWas) {
  ConfigRecord stored;
  SetToggleDefaults(stored);
  stored.AreaCode = "250";
  const struct {
    const char* name;
    bool exists;
  } cases[] = {{"no file", false}, {"existing file", true}};
  for (const auto& c : cases) {
    std::filesystem::remove(board_.Path("VEXO.CFG"));
    std::filesystem::remove(board_.Path("VEXO.LOG"));
    const std::string before = EncodeConfig(stored) + "tail";
    if (c.exists) {
      board_.Write("VEXO.CFG", before);
      std::filesystem::permissions(board_.Path("VEXO.CFG"),
                                   std::filesystem::perms(0644));
    }
    StartVexo("/CONFIG");
    ASSERT_TRUE(Shows(kMenuShown)) << c.name << "\n" << Screen();
    Type("1");
    ASSERT_TRUE(Shows(kPathShown)) << c.name;
    Type("1");
    Press(kBackspace);
    Type("9");
    Press(kEnter);
    Press(kEsc);
    ASSERT_TRUE(Shows(kMenuShown)) << c.name;
    Type("4");
    ASSERT_TRUE(Shows(kPromptShown)) << c.name;
    Type("N");
    ASSERT_TRUE(Shows("exit=")) << c.name << "\n" << Screen();

    EXPECT_EQ(ShellReportedStatus(), 0) << c.name;
    EXPECT_EQ(Row(1), kBanner[0]) << c.name;
    EXPECT_EQ(Row(6), kFarewell) << c.name;
    EXPECT_EQ(board_.Exists("VEXO.CFG"), c.exists) << c.name;
    if (c.exists) {
      EXPECT_EQ(board_.Read("VEXO.CFG"), before) << c.name;
      struct stat st {};
      ASSERT_EQ(stat(board_.Path("VEXO.CFG").c_str(), &st), 0);
      EXPECT_EQ(st.st_mode & 0777, 0644u) << c.name;
    }
    EXPECT_EQ(Log().find("Saving"), std::string::npos) << c.name;
    EXPECT_TRUE(Log().ends_with("Exit to DOS\r\n" + std::string(kLogPrefix) +
                                " [VEXO]: Vexo v4.10 - Logfile Closed\r\n\r\n"))
        << c.name;
  }
}

TEST_F(ConfigTerminalTest, LoneEscLeavesAtOnceButFunctionKeysDoNot) {
  StartVexo("/CONFIG");
  ASSERT_TRUE(Shows(kMenuShown)) << Screen();
  Type("1");
  ASSERT_TRUE(Shows(kPathShown)) << Screen();
  // Nothing follows the ESC: the pause after it alone makes it Esc.
  Press(kEsc);
  ASSERT_TRUE(Shows(kMenuShown, 5000)) << Screen();

  Type("1");
  ASSERT_TRUE(Shows(kPathShown)) << Screen();
  Press(kF1);
  Press(kF5);
  // Half-read as Esc and letters, the sequences would have left the
  // screen, and "2" would open the toggles instead of field "2".
  Edit('2', "X");
  ASSERT_TRUE(Shows("[X\u2592")) << Screen();
  EXPECT_EQ(Screen().find(kTogglesShown), std::string::npos) << Screen();
  EXPECT_NE(Screen().find(kPathShown), std::string::npos) << Screen();
  Press(kEsc);
  ASSERT_TRUE(Shows(kMenuShown, 5000)) << Screen();
}

// Keys as a slow remote link delivers them: Esc and the next key in one
// packet, an arrow's bytes in two with a pause between them (shorter than
// the 200 ms lone-Esc wait after the ESC, of any length after the "[").
TEST_F(ConfigTerminalTest, KeysTogetherOrInPiecesAreTheKeysTyped) {
  StartVexo("/CONFIG");
  ASSERT_TRUE(Shows(kMenuShown)) << Screen();
  Type("1");
  ASSERT_TRUE(Shows(kPathShown)) << Screen();
  // Read as one Alt key, this left the sysop on the path screen.
  Press(std::string(kEsc) + "2");
  ASSERT_TRUE(Shows(kTogglesShown)) << Screen();

  Press(kEsc);
  PauseMs(80);
  Press("[B");
  Press("\x1b[");
  PauseMs(600);
  Press("B");
  // Two Downs: the highlight on the third toggle, the screen not left.
  bool moved = false;
  for (int tries = 0; tries < 250 && !moved; ++tries) {
    if (tries > 0) PauseMs(20);
    moved = Tmux::At(tmux_->Cells(), 9, 43).foreground == ansi::kWhite;
  }
  EXPECT_TRUE(moved) << Screen();
  EXPECT_NE(Screen().find(kTogglesShown), std::string::npos) << Screen();
  EXPECT_EQ(Tmux::At(tmux_->Cells(), 7, 43).foreground, ansi::kDarkGrey);
  EXPECT_EQ(Tmux::At(tmux_->Cells(), 8, 43).foreground, ansi::kDarkGrey);
  EXPECT_NE(Screen().find("Accept NORMAL (NRM)      : Yes"), std::string::npos)
      << "no stray key reached a toggle\n"
      << Screen();

  Press(kEsc);
  ASSERT_TRUE(Shows(kMenuShown)) << Screen();
  Type("4");
  ASSERT_TRUE(Shows("exit=")) << Screen();
  EXPECT_EQ(ShellReportedStatus(), 0) << "no toggle changed\n" << Screen();
  EXPECT_EQ(Screen().find(kPromptShown), std::string::npos) << Screen();
}

TEST_F(ConfigTerminalTest, ResizedWindowIsRedrawnWholeAndSaysWhenTooSmall) {
  StartVexo("/CONFIG");
  ASSERT_TRUE(Shows(kMenuShown)) << Screen();
  Type("1");
  ASSERT_TRUE(Shows(kPathShown)) << Screen();
  Type("2abc");
  ASSERT_TRUE(Shows("[abc\u2592")) << Screen();

  tmux_->Resize(60, 20);
  ASSERT_TRUE(Shows("VEXO needs 80x24; the window is 60x20.")) << Screen();
  EXPECT_EQ(Row(1), "VEXO needs 80x24; the window is 60x20.");
  for (int row = 2; row <= 20; ++row) EXPECT_EQ(Row(row), "") << row;
  EXPECT_EQ(tmux_->Format("#{cursor_flag}"), "0");
  Type("x");  // refused: the sysop cannot see the field
  tmux_->Resize(80, 23);
  ASSERT_TRUE(Shows("the window is 80x23.")) << Screen();

  // Large enough again: the screen whole, nothing of the message left, and
  // the field still being edited where it was.
  tmux_->Resize(80, 25);
  ASSERT_TRUE(Shows(kPathShown)) << Screen();
  EXPECT_EQ(Screen().find("VEXO needs"), std::string::npos) << Screen();
  EXPECT_NE(Row(7).find("     RG Sysop Log [abc\u2592"), std::string::npos)
      << Screen();
  EXPECT_NE(Row(2).find("Path / Filename / Number"), std::string::npos);
  EXPECT_NE(Row(24).find("ESC to return to main menu"), std::string::npos);
  EXPECT_EQ(tmux_->Format("#{cursor_flag} #{cursor_x},#{cursor_y}"), "1 28,6");

  // Larger than needed: the same screen from the top left, the rest blank.
  tmux_->Resize(100, 30);
  ASSERT_TRUE(Shows(kPathShown)) << Screen();
  {
    const std::vector<std::string> lines = Lines(Screen());
    for (std::size_t row = 24; row < lines.size(); ++row) {
      EXPECT_EQ(lines[row], "") << row + 1;
    }
  }
  Type("d");
  Press(kEnter);
  Press(kEsc);
  ASSERT_TRUE(Shows(kMenuShown)) << Screen();
  Type("4");
  ASSERT_TRUE(Shows(kPromptShown)) << Screen();
  Type("Y");
  ASSERT_TRUE(Shows("exit=")) << Screen();
  EXPECT_EQ(ShellReportedStatus(), 0);
  EXPECT_EQ(DecodeConfig(board_.Read("VEXO.CFG")).SysopLogPath, "abcd\\");
}

TEST_F(ConfigTerminalTest, CtrlLRedrawsAGarbledScreen) {
  StartVexo("/CONFIG");
  ASSERT_TRUE(Shows(kMenuShown)) << Screen();
  Type("2");
  ASSERT_TRUE(Shows(kTogglesShown)) << Screen();
  Press(kDown);
  Press(kDown);
  Type(" ");
  ASSERT_TRUE(Shows("Accept OUT OF AREA (OOA) : No")) << Screen();
  const std::string before = Look();
  // Another program writing to the sysop's terminal (a wall message, line
  // noise on the modem) garbles the screen behind the program's back.
  {
    std::ofstream tty(tmux_->Format("#{pane_tty}"));
    tty << "\x1b[2J\x1b[5;5HMessage from root: the board goes down at 9"
        << std::flush;
  }
  ASSERT_TRUE(Shows("Message from root")) << Screen();
  tmux_->SendKey("C-l");
  for (int tries = 0; tries < 250 && RowOf("Message from root") > 0; ++tries) {
    PauseMs(20);
  }
  ASSERT_TRUE(Shows(kTogglesShown)) << Screen();
  EXPECT_EQ(Look(), before);
  Press(kEsc);
  ASSERT_TRUE(Shows(kMenuShown)) << Screen();
}

TEST_F(ConfigTerminalTest, CursorShowsOnlyWhileAFieldIsEdited) {
  const auto cursor = [this] { return tmux_->Format("#{cursor_flag}"); };
  StartVexo("/CONFIG");
  ASSERT_TRUE(Shows(kMenuShown)) << Screen();
  EXPECT_EQ(cursor(), "0") << "main menu";
  Type("1");
  ASSERT_TRUE(Shows(kPathShown)) << Screen();
  EXPECT_EQ(cursor(), "0") << "path screen";
  Type("8");
  for (int tries = 0; tries < 250 && cursor() != "1"; ++tries) PauseMs(20);
  EXPECT_EQ(tmux_->Format("#{cursor_flag} #{cursor_x},#{cursor_y}"), "1 25,13")
      << "editing field 8";
  Press(kEnter);
  for (int tries = 0; tries < 250 && cursor() != "0"; ++tries) PauseMs(20);
  EXPECT_EQ(cursor(), "0") << "after Enter";
  Press(kEsc);
  ASSERT_TRUE(Shows(kMenuShown)) << Screen();
  EXPECT_EQ(cursor(), "0") << "main menu again";
  Type("2");
  ASSERT_TRUE(Shows(kTogglesShown)) << Screen();
  EXPECT_EQ(cursor(), "0") << "toggles";
  Press(kEsc);
  ASSERT_TRUE(Shows(kMenuShown)) << Screen();
  Type("3");
  ASSERT_TRUE(Shows(kAccessShown)) << Screen();
  EXPECT_EQ(cursor(), "0") << "access screen";
  Press(kEsc);
  ASSERT_TRUE(Shows(kMenuShown)) << Screen();
  Type("4");
  ASSERT_TRUE(Shows("exit=")) << Screen();
  EXPECT_EQ(cursor(), "1") << "the shell's";
}

TEST_F(ConfigTerminalTest, SignalWhileEditingRestoresTheTerminal) {
  const struct {
    const char* name;
    int signal;
    bool typed;  // Ctrl-C at the keyboard rather than kill
  } cases[] = {
      {"INT", SIGINT, true}, {"TERM", SIGTERM, false}, {"HUP", SIGHUP, false}};
  for (const auto& c : cases) {
    TempDir dir;
    // The shell survives the Ctrl-C meant for vexo (its trap), then
    // reports what it found.
    Start("trap : INT; stty -g > before; " + Vexo("/CONFIG") +
              "; echo \"status=$?\"; stty -g > after; echo AFTER",
          dir.path());
    ASSERT_TRUE(Shows(kMenuShown)) << c.name << "\n" << Screen();
    Type("1");
    ASSERT_TRUE(Shows(kPathShown)) << c.name;
    Type("2abc");
    ASSERT_TRUE(Shows("[abc\u2592")) << c.name << "\n" << Screen();
    ASSERT_EQ(tmux_->Format("#{cursor_flag}"), "1") << c.name;  // editing
    if (c.typed) {
      tmux_->SendKey("C-c");
    } else {
      ASSERT_NO_FATAL_FAILURE(SignalVexo(c.signal)) << c.name;
    }
    ASSERT_TRUE(Shows("AFTER")) << c.name << "\n" << Screen();

    EXPECT_EQ(ShellReportedStatus("status="), 128 + c.signal) << c.name << "\n"
                                                              << Screen();
    EXPECT_NE(dir.Read("before"), "") << c.name;
    EXPECT_EQ(dir.Read("after"), dir.Read("before")) << c.name;
    EXPECT_EQ(tmux_->Format("#{cursor_flag}"), "1") << c.name;
    // The shell writes where vexo left the cursor, in the colours that
    // the restore left.
    const auto [row, column] = CellOf(tmux_->Cells(), "status=");
    ASSERT_GT(row, 0) << c.name << "\n" << Screen();
    for (int i = 0; i < 7; ++i) {
      const TermCell cell = Tmux::At(tmux_->Cells(), row, column + i);
      EXPECT_EQ(cell.foreground, ansi::kDefault) << c.name << " " << i;
      EXPECT_EQ(cell.background, ansi::kDefault) << c.name << " " << i;
    }
    EXPECT_FALSE(dir.Exists("VEXO.CFG")) << c.name;
    const std::string log = dir.Read("VEXO.LOG");
    EXPECT_TRUE(
        log.ends_with(" [VEXO]: Entering menu (Path / Filename / Number)\r\n"))
        << c.name << "\n"
        << log;
  }
}

TEST_F(ConfigTerminalTest, KeyboardInputThatEndsQuitsUnsavedWithStatusOne) {
  StartVexo("/CONFIG < /dev/null");
  ASSERT_TRUE(Shows("exit=")) << Screen();
  EXPECT_EQ(ShellReportedStatus(), 1) << Screen();
  EXPECT_NE(Screen().find("Keyboard input ended"), std::string::npos);
  EXPECT_FALSE(board_.Exists("VEXO.CFG"));
  const std::string closing =
      LogLines({"Exit to DOS", "Vexo v4.10 - Logfile Closed", ""});
  EXPECT_TRUE(Log().ends_with(closing)) << Log();

  // Both ends redirected, as a script might start it.
  std::filesystem::remove(board_.Path("VEXO.LOG"));
  const auto piped =
      support::RunProcess({support::VexoBinary(), "/CONFIG"}, board_.path(),
                          support::FakeClockEnv(kEvening));
  EXPECT_EQ(piped.exit_status, 1) << piped.out;
  EXPECT_EQ(piped.out.find('\x1b'), std::string::npos);
  EXPECT_FALSE(board_.Exists("VEXO.CFG"));
  EXPECT_TRUE(Log().ends_with(closing)) << Log();
}

TEST_F(ConfigTerminalTest, DumbTerminalIsRefusedInPlainText) {
  const struct {
    const char* name;
    std::string environment;  // how the shell starts vexo
    std::string message;
  } cases[] = {
      {"TERM=dumb", "TERM=dumb", "TERM is \"dumb\"."},
      {"TERM unset", "env -u TERM", "TERM is not set."},
  };
  for (const auto& c : cases) {
    TempDir dir;
    // The shell waits until the pane's output is caught, from its first
    // byte on.
    Start("until [ -e go ]; do sleep 0.01; done; " + c.environment + " " +
              Vexo("/CONFIG") + "; echo \"exit=$?\"",
          dir.path());
    tmux_->PipeOutput(dir.Path("out"));
    dir.Write("go", "");
    ASSERT_TRUE(Shows("exit=")) << c.name << "\n" << Screen();
    EXPECT_EQ(ShellReportedStatus(), 1) << c.name;
    EXPECT_EQ(Row(1),
              "VEXO /CONFIG needs a terminal with cursor moves and colours; " +
                  c.message)
        << c.name;
    std::string out;
    for (int tries = 0; tries < 250 && out.find("exit=") == std::string::npos;
         ++tries) {
      PauseMs(20);
      out = dir.Read("out");
    }
    const std::string sent = out.substr(0, out.find("exit="));
    EXPECT_EQ(sent.find('\x1b'), std::string::npos) << c.name << ": " << sent;
    EXPECT_FALSE(dir.Exists("VEXO.LOG")) << c.name;
  }
  // A run that is no /CONFIG goes on as before.
  Start("TERM=dumb " + Vexo("") + "; echo \"exit=$?\"");
  ASSERT_TRUE(Shows("exit=")) << Screen();
  EXPECT_EQ(ShellReportedStatus(), 0) << Screen();
  EXPECT_EQ(Row(1), kBanner[0]);
}

TEST_F(ConfigTerminalTest, SmallTerminalIsRefusedBeforeAnythingIsDrawn) {
  const struct {
    int columns, rows;
    bool refused;
  } cases[] = {{60, 20, true}, {80, 23, true}, {79, 25, true}, {80, 24, false}};
  for (const auto& c : cases) {
    const std::string size =
        std::to_string(c.columns) + "x" + std::to_string(c.rows);
    std::filesystem::remove(board_.Path("VEXO.LOG"));
    StartVexo("/CONFIG", "", c.columns, c.rows);
    if (c.refused) {
      ASSERT_TRUE(Shows("exit=")) << size << "\n" << Screen();
      EXPECT_EQ(ShellReportedStatus(), 1) << size;
      std::string joined = Screen();
      std::erase(joined, '\n');  // the message may wrap in a narrow pane
      EXPECT_NE(joined.find("VEXO /CONFIG needs a screen of at least 80 "
                            "columns and 24 rows"),
                std::string::npos)
          << size << "\n"
          << Screen();
      EXPECT_EQ(joined.find("VEXO / Tarnweb"), std::string::npos) << size;
      EXPECT_EQ(joined.find("\u2554"), std::string::npos) << size;
      EXPECT_FALSE(board_.Exists("VEXO.LOG")) << size;
    } else {
      ASSERT_TRUE(Shows(kMenuShown)) << size << "\n" << Screen();
      Type("4");
      ASSERT_TRUE(Shows("exit=")) << size << "\n" << Screen();
      EXPECT_EQ(ShellReportedStatus(), 0) << size;
      EXPECT_NE(Screen().find(kFarewell), std::string::npos) << size;
    }
  }
}

class BoardTerminalTest : public ConfigTerminalTest {
 protected:
  void SetUp() override {
    std::filesystem::copy(support::SourceDir() + "/examples/board",
                          board_.path(),
                          std::filesystem::copy_options::recursive);
  }
  std::string DriveC() const {
    return "VEXO_DRIVE_C=" + ShellQuoted(board_.path());
  }
};

TEST_F(BoardTerminalTest, UsageScreenFramedAndColouredInTheTerminal) {
  StartVexo("");
  ASSERT_TRUE(Shows("exit=")) << Screen();
  EXPECT_EQ(ShellReportedStatus(), 0);
  EXPECT_EQ(Row(1), kBanner[0]);
  const auto cells = tmux_->Cells();
  const struct {
    int row, column;
    std::string text;
    int foreground;
  } cases[] = {
      {5, 1, "\u2554", ansi::kLightBlue},
      {5, 2, "\u2550", ansi::kLightBlue},
      {5, 80, "\u2557", ansi::kLightBlue},
      {13, 1, "\u2551", ansi::kLightBlue},
      {13, 80, "\u2551", ansi::kLightBlue},
      {21, 1, "\u255a", ansi::kLightBlue},
      {21, 79, "\u2550", ansi::kLightBlue},
      {21, 80, "\u255d", ansi::kLightBlue},
      {7, 3, "U", ansi::kLightGrey},
      {7, 10, "V", ansi::kYellow},
      {7, 15, "<", ansi::kLightCyan},
      {9, 8, "V", ansi::kYellow},
      {9, 13, "/", ansi::kLightCyan},
      {9, 30, "-", ansi::kLightGrey},
      {12, 32, "c", ansi::kLightGrey},  // a continuation keeps the last colour
      {17, 43, "`", ansi::kLightGrey},
  };
  for (const auto& c : cases) {
    const TermCell cell = Tmux::At(cells, c.row, c.column);
    EXPECT_EQ(cell.text, c.text) << c.row << "," << c.column;
    if (c.foreground ==
        ansi::kLightGrey) {  // the default colour may stand for it
      EXPECT_TRUE(cell.foreground == ansi::kLightGrey ||
                  cell.foreground == ansi::kDefault)
          << c.row << "," << c.column << ": " << cell.foreground;
    } else {
      EXPECT_EQ(cell.foreground, c.foreground) << c.row << "," << c.column;
    }
  }
  EXPECT_FALSE(board_.Exists("RG/VEXO.LOG"));
}

TEST_F(BoardTerminalTest, FatalStopWaitsForAKeyInTheTerminal) {
  std::filesystem::remove(board_.Path("RG/NODE1/DOOR.SYS"));
  Start(DriveC() + " " + Vexo("'/path=c:\\rg\\vexo\\node1'") +
            "; echo \"exit=$?\"",
        board_.Path("RG"));
  ASSERT_TRUE(Shows("Hit any key to return to system")) << Screen();
  const int report = RowOf("File not found");
  ASSERT_GT(report, 0) << Screen();
  EXPECT_EQ(Row(report),
            "File not found in line 0 of module VEXO     at address 0033:0010");
  // The cause, from standard error, under it (a long path wraps).
  EXPECT_TRUE(Row(report + 1).starts_with("vexo: C:\\RG\\NODE1\\DOOR.SYS -> "))
      << Screen();
  const int hit = RowOf("Hit any key to return to system");
  EXPECT_EQ(Row(hit - 1), "") << Screen();
  EXPECT_EQ(Row(hit), "Hit any key to return to system");
  EXPECT_EQ(ShellReportedStatus(), -1) << "ended without a key";
  // A key pressed during the short pause is dropped as typed ahead: press
  // again until one is taken.
  for (int tries = 0; tries < 30 && !Shows("exit=", 1000); ++tries) {
    Type("x");
  }
  ASSERT_TRUE(Shows("exit=")) << Screen();
  EXPECT_EQ(ShellReportedStatus(), 1);
  // The key is not echoed, and the prompt's line end follows it.
  EXPECT_EQ(Row(hit), "Hit any key to return to system") << Screen();
  EXPECT_EQ(Row(hit + 1), "exit=1") << Screen();
}

// The keys that make the screens hold `target`, starting from the defaults
// of a configuration program without VEXO.CFG. Directories are typed
// without their closing backslash, which the save adds.
struct SessionKeys {
  std::vector<std::pair<char, std::string>> path_fields, access_fields;
  std::vector<int> spaces;  // Space presses for toggles 1-11
};

SessionKeys KeysFor(const ConfigRecord& target) {
  SessionKeys keys;
  for (const Field& field : kPathFields) {
    std::string text = target.String(field.setting);
    if (IsDirectoryString(field.setting) && text.ends_with('\\')) {
      text.pop_back();
    }
    keys.path_fields.emplace_back(field.key, text);
  }
  for (const Field& field : kAccessFields) {
    keys.access_fields.emplace_back(field.key,
                                    target.String(field.setting));
  }
  ConfigRecord start;
  SetToggleDefaults(start);
  for (int i = 1; i <= kToggleCount; ++i) {
    const auto toggle = static_cast<Toggle>(i);
    const auto set = CycleSet(toggle);
    int from = -1, to = -1;
    for (int k = 0; k < static_cast<int>(set.size()); ++k) {
      if (static_cast<int>(set[k]) == start.At(toggle)) from = k;
      if (static_cast<int>(set[k]) == target.At(toggle)) to = k;
    }
    const int size = static_cast<int>(set.size());
    keys.spaces.push_back(from < 0 || to < 0 ? -1 : (to - from + size) % size);
  }
  return keys;
}

TEST_F(BoardTerminalTest, ConfigMadeByTheScreensDrivesACallerRun) {
  const std::string example = board_.Read("RG/VEXO/NODE1/VEXO.CFG");
  ASSERT_EQ(example.size(), kConfigFileSize);
  std::filesystem::remove(board_.Path("RG/VEXO/NODE1/VEXO.CFG"));
  const SessionKeys keys = KeysFor(DecodeConfig(example));

  StartVexo("/CONFIG", board_.Path("RG/VEXO/NODE1"));
  ASSERT_TRUE(Shows(kMenuShown)) << Screen();
  Type("1");
  ASSERT_TRUE(Shows(kPathShown)) << Screen();
  for (const auto& [key, text] : keys.path_fields) Edit(key, text);
  ASSERT_TRUE(Shows("[" + keys.path_fields.back().second)) << Screen();
  Press(kEsc);
  ASSERT_TRUE(Shows(kMenuShown)) << Screen();
  Type("2");
  ASSERT_TRUE(Shows(kTogglesShown)) << Screen();
  for (int spaces : keys.spaces) {
    ASSERT_GE(spaces, 0) << "a toggle outside its cycle set";
    if (spaces > 0) Type(std::string(static_cast<std::size_t>(spaces), ' '));
    Press(kDown);
  }
  Press(kEsc);
  ASSERT_TRUE(Shows(kMenuShown)) << Screen();
  Type("3");
  ASSERT_TRUE(Shows(kAccessShown)) << Screen();
  for (const auto& [key, text] : keys.access_fields) Edit(key, text);
  ASSERT_TRUE(Shows("[" + keys.access_fields.back().second)) << Screen();
  Press(kEsc);
  ASSERT_TRUE(Shows(kMenuShown)) << Screen();
  Type("4");
  ASSERT_TRUE(Shows(kPromptShown)) << Screen();
  Type("y");
  ASSERT_TRUE(Shows("exit=")) << Screen();
  EXPECT_EQ(ShellReportedStatus(), 0);
  ASSERT_EQ(board_.Read("RG/VEXO/NODE1/VEXO.CFG"), example);

  auto env = support::FakeClockEnv(kEvening);
  env["VEXO_DRIVE_C"] = board_.path();
  const auto bin = support::VexoBinary();
  ASSERT_EQ(
      support::RunProcess({bin, "/INIT"}, board_.Path("RG/VEXO/NODE1"), env)
          .exit_status,
      0);
  const auto run = support::RunProcess({bin, "/PATH=C:/RG/VEXO/NODE1/"},
                                       board_.Path("RG"), env);
  EXPECT_EQ(run.exit_status, 0) << run.out;
  EXPECT_NE(run.out.find("-=[ Caller was identified as 604-555-1234 ]=-"),
            std::string::npos)
      << run.out;
  ExpectGolden("example_menu.mnu", board_.Read("RG/MENUS/TARNWEB1.MNU"));
  ExpectGolden("example_display.asc", board_.Read("RG/MISC/TARNWEB1.ASC"));
  ExpectGolden("example_password.asc", board_.Read("RG/MISC/VXPWD.ASC"));
}

// The pane's script around `vexo`: the terminal's modes before and after
// it (in "before", "after" and, as stty -a lists them, "modes"), its exit
// status as "status=", then AFTER. What the shell itself says of a command
// that a signal ended goes to "shell.err", so that the screen shows where
// vexo left the cursor.
std::string AroundVexo(const std::string& vexo) {
  return "trap : INT; ulimit -c 0; stty -g > before; exec 3>&2 2>shell.err; " +
         vexo +
         " 2>&3; echo \"status=$?\"; stty -g > after; stty -a > modes; "
         "echo AFTER";
}

// The terminal as the shell had it, with echo and line editing.
void ExpectTerminalAsItWas(const TempDir& dir, const std::string& name) {
  EXPECT_NE(dir.Read("before"), "") << name;
  EXPECT_EQ(dir.Read("after"), dir.Read("before")) << name;
  std::istringstream modes(dir.Read("modes"));
  std::set<std::string> flags;
  for (std::string flag; modes >> flag;) flags.insert(flag);
  for (const char* flag : {"echo", "icanon", "icrnl", "isig", "opost"}) {
    EXPECT_TRUE(flags.contains(flag)) << name << ": " << flag << "\n"
                                      << dir.Read("modes");
  }
}

TEST_F(ConfigTerminalTest, EverySignalThatEndsTheProgramRestoresTheTerminal) {
  const struct {
    const char* name;
    int signal;
  } cases[] = {
      {"ALRM", SIGALRM}, {"USR1", SIGUSR1},     {"USR2", SIGUSR2},
      {"XCPU", SIGXCPU}, {"VTALRM", SIGVTALRM}, {"PROF", SIGPROF},
      {"IO", SIGIO},     {"RTMIN", SIGRTMIN},   {"RTMAX", SIGRTMAX},
      {"ABRT", SIGABRT}, {"SEGV", SIGSEGV},     {"TERM", SIGTERM},
  };
  for (const auto& c : cases) {
    TempDir dir;
    Start(AroundVexo(Vexo("/CONFIG")), dir.path());
    ASSERT_TRUE(Shows(kMenuShown)) << c.name << "\n" << Screen();
    Type("1");
    ASSERT_TRUE(Shows(kPathShown)) << c.name;
    Type("2abc");
    ASSERT_TRUE(Shows("[abc\u2592")) << c.name << "\n" << Screen();
    ASSERT_NO_FATAL_FAILURE(SignalVexo(c.signal)) << c.name;
    ASSERT_TRUE(Shows("AFTER")) << c.name << "\n" << Screen();

    EXPECT_EQ(ShellReportedStatus("status="), 128 + c.signal) << c.name << "\n"
                                                              << Screen();
    ExpectTerminalAsItWas(dir, c.name);
    EXPECT_EQ(tmux_->Format("#{cursor_flag}"), "1") << c.name;
    // The field being edited was on row 7: the shell goes on below the
    // frame (its last row, however far the shell's lines scrolled it), in
    // its own colours.
    EXPECT_EQ(RowOf("status="), RowOf("ESC to return to main menu") + 1)
        << c.name << "\n"
        << Screen();
    const auto [row, column] = CellOf(tmux_->Cells(), "status=");
    ASSERT_GT(row, 0) << c.name;
    EXPECT_EQ(column, 1) << c.name;
    const TermCell cell = Tmux::At(tmux_->Cells(), row, column);
    EXPECT_EQ(cell.foreground, ansi::kDefault) << c.name;
    EXPECT_EQ(cell.background, ansi::kDefault) << c.name;
    EXPECT_FALSE(dir.Exists("VEXO.CFG")) << c.name;
  }
}

TEST_F(ConfigTerminalTest, OutputIntoAPipeThatClosesLeavesTheTerminalAsItWas) {
  // head takes the first bytes and goes, and so does its subshell's hold
  // on the pipe: vexo's next write meets no reader.
  Start(AroundVexo("(" + Vexo("/CONFIG") +
                   "; echo \"vexo=$?\" > vexo) | "
                   "(head -c 10; exec <&-; echo; echo HEAD GONE)"));
  ASSERT_TRUE(Shows("HEAD GONE")) << Screen();
  EXPECT_EQ(Row(1), "VEXO / Tar") << Screen();
  Type("4");  // quit, unseen: the screens went into the pipe
  ASSERT_TRUE(Shows("AFTER")) << Screen();

  EXPECT_EQ(board_.Read("vexo"), "vexo=0\n") << Screen();
  ExpectTerminalAsItWas(board_, "head -c 10");
  EXPECT_TRUE(Log().ends_with(
      LogLines({"Exit to DOS", "Vexo v4.10 - Logfile Closed", ""})))
      << Log();
}

TEST_F(ConfigTerminalTest, FileSizeLimitInTheScreensIsADiskFullStop) {
  // The log has room for the lines up to the menu, and not for the one of
  // entering a screen.
  constexpr int kLimit = 512;
  const std::string earlier = CrLf({std::string(358, '-')});
  board_.Write("VEXO.LOG", earlier);
  std::string vexo = Vexo("/CONFIG");
  vexo = "prlimit --fsize=" + std::to_string(kLimit) + " env " + vexo;
  Start(AroundVexo(vexo));
  ASSERT_TRUE(Shows(kMenuShown)) << Screen();
  Type("1");
  ASSERT_TRUE(Shows("Hit any key to return to system")) << Screen();
  const int report = RowOf("Disk full");
  EXPECT_EQ(Row(report),
            "Disk full in line 0 of module VEXO     at address 0012:0040");
  EXPECT_GT(report, 17) << "below the menu's frame\n" << Screen();
  for (int tries = 0; tries < 30 && !Shows("AFTER", 1000); ++tries) {
    Type("x");
  }
  ASSERT_TRUE(Shows("AFTER")) << Screen();

  EXPECT_EQ(ShellReportedStatus("status="), 1) << Screen();
  ExpectTerminalAsItWas(board_, "file-size limit");
  const std::string log = Log();
  EXPECT_EQ(log.size(), static_cast<std::size_t>(kLimit));
  EXPECT_TRUE(log.starts_with(
      earlier +
      LogLines({"Vexo v4.10 - Logfile Opened", "Reading Configuration file"})))
      << log;
}

}  // namespace
}  // namespace vexo
