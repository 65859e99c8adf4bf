// tests/support/tmux.h: a program run in a real terminal emulator (a tmux
// pane on a private server), driven with real key bytes and read back as
// the sysop would see it.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "support/temp_dir.h"

namespace vexo::support {

// Key bytes as a sysop's terminal sends them.
namespace term_keys {
inline constexpr std::string_view kEsc = "\x1b";
inline constexpr std::string_view kUp = "\x1b[A";
inline constexpr std::string_view kDown = "\x1b[B";
inline constexpr std::string_view kDownSs3 = "\x1bOB";  // application mode
inline constexpr std::string_view kF1 = "\x1bOP";
inline constexpr std::string_view kF5 = "\x1b[15~";
inline constexpr std::string_view kBackspace = "\x7f";
inline constexpr std::string_view kEnter = "\r";
}  // namespace term_keys

// The ANSI colour numbers that tmux reports for the PC colours the console
// draws with (8-15 the bright ones), and -1 for the terminal's default.
namespace ansi {
inline constexpr int kBlack = 0, kBlue = 4, kLightGrey = 7, kDarkGrey = 8;
inline constexpr int kLightGreen = 10, kYellow = 11, kLightBlue = 12;
inline constexpr int kLightMagenta = 13, kLightCyan = 14, kWhite = 15;
inline constexpr int kDefault = -1;
}  // namespace ansi

// `text` as one word for sh: in single quotes, each quote of its own
// written as '\''.
std::string ShellQuoted(std::string_view text);

// One character cell of a pane. Colours are ANSI numbers (0-7, 8-15 for
// the bright ones, up to 255); -1 is the terminal's default.
struct TermCell {
  std::string text = " ";  // the character, UTF-8
  int foreground = -1;
  int background = -1;
};

class Tmux {
 public:
  struct Options {
    std::string command;           // run by sh -c in the pane
    std::string working_dir;       // empty: the current directory
    std::vector<std::string> env;  // extra "NAME=value" for the command
    int columns = 80;
    int rows = 25;
    std::string term = "xterm-256color";
  };

  // Starts a private tmux server with one detached session running the
  // command. The pane stays after the command ends, with its last screen,
  // so that its screen and exit can be read.
  explicit Tmux(const Options& options);
  // Kills the private server, and with it whatever still runs in it.
  ~Tmux();
  Tmux(const Tmux&) = delete;
  Tmux& operator=(const Tmux&) = delete;

  // "tmux 3.3a" and the like.
  static std::string Version();

  // Types `text` as it stands.
  void SendText(std::string_view text) const;
  // Sends raw bytes (a lone ESC, an escape sequence, byte 127).
  void SendBytes(std::string_view bytes) const;
  // A key by tmux's name for it ("C-c").
  void SendKey(std::string_view name) const;
  // From now on, appends every byte the pane's program writes to the
  // terminal to the file at `path`.
  void PipeOutput(const std::string& path) const;
  // Gives the window (and its one pane) a new size, as a sysop dragging
  // his terminal's corner does; the program in it gets SIGWINCH.
  void Resize(int columns, int rows) const;

  // The pane's text, one line per row, trailing blanks cut.
  std::string Capture() const;
  // The same with the colours as SGR sequences.
  std::string CaptureWithAttributes() const;
  // The pane as rows of cells; row and column 1-based through At.
  std::vector<std::vector<TermCell>> Cells() const;
  static TermCell At(const std::vector<std::vector<TermCell>>& cells, int row,
                     int column);

  // Polls (bounded by `timeout_ms`) until `text` is on the screen.
  bool WaitForText(std::string_view text, int timeout_ms = 10000) const;
  // Polls until the command has ended and its exit status is known.
  bool WaitForExit(int timeout_ms = 10000) const;

  // A tmux format of the pane ("#{cursor_flag}").
  std::string Format(std::string_view format) const;
  // True once the command has ended.
  bool dead() const;
  // The exit status of an ended command; nullopt while it runs or when a
  // signal ended it (as the shell tells: a status above 128 counts as one).
  std::optional<int> exit_status() const;
  // The signal that ended the command, if one did.
  std::optional<int> exit_signal() const;

 private:
  std::string Run(std::vector<std::string> args, int* status = nullptr) const;
  TempDir files_;
  std::string socket_;
  std::string status_path_;
};

// Parses the output of capture-pane -e into cells.
std::vector<std::vector<TermCell>> ParseCapture(std::string_view capture);

// Where the ASCII `text` first starts among the cells: (row, column), both
// 1-based; (0, 0) when it is not there.
std::pair<int, int> CellOf(const std::vector<std::vector<TermCell>>& cells,
                           std::string_view text);

}  // namespace vexo::support
