#include "support/tmux.h"

#include <poll.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace vexo::support {
namespace {

constexpr int kPollMs = 20;

void SleepMs(int ms) {
  timespec t{ms / 1000, (ms % 1000) * 1000000L};
  nanosleep(&t, nullptr);
}

// Runs argv[0] from PATH without a shell; returns its standard output.
std::string RunProgram(const std::vector<std::string>& argv, int* status) {
  int out[2];
  if (pipe(out) != 0) throw std::runtime_error("pipe");
  pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork");
  if (pid == 0) {
    dup2(out[1], STDOUT_FILENO);
    close(out[0]);
    close(out[1]);
    unsetenv("TMUX");  // tests run from inside tmux must not nest into it
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
  }
  close(out[1]);
  std::string output;
  char buffer[4096];
  for (;;) {
    ssize_t n = read(out[0], buffer, sizeof buffer);
    if (n > 0) {
      output.append(buffer, static_cast<std::size_t>(n));
    } else if (n == 0 || errno != EINTR) {
      break;
    }
  }
  close(out[0]);
  int wstatus = 0;
  while (waitpid(pid, &wstatus, 0) < 0 && errno == EINTR) {
  }
  if (status) *status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
  return output;
}

std::string Hex(std::string_view bytes) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (unsigned char c : bytes) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

std::string Chomp(std::string s) {
  while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
  return s;
}

void ApplySgr(std::string_view params, TermCell& pen) {
  std::vector<int> codes;
  int value = 0;
  bool any = false;
  for (char c : params) {
    if (c >= '0' && c <= '9') {
      value = value * 10 + (c - '0');
      any = true;
    } else if (c == ';' || c == ':') {
      codes.push_back(any ? value : 0);
      value = 0;
      any = false;
    }
  }
  codes.push_back(any ? value : 0);
  for (std::size_t i = 0; i < codes.size(); ++i) {
    const int c = codes[i];
    if (c == 0) {
      pen.foreground = pen.background = -1;
    } else if (c >= 30 && c <= 37) {
      pen.foreground = c - 30;
    } else if (c >= 90 && c <= 97) {
      pen.foreground = c - 90 + 8;
    } else if (c == 39) {
      pen.foreground = -1;
    } else if (c >= 40 && c <= 47) {
      pen.background = c - 40;
    } else if (c >= 100 && c <= 107) {
      pen.background = c - 100 + 8;
    } else if (c == 49) {
      pen.background = -1;
    } else if ((c == 38 || c == 48) && i + 2 < codes.size() &&
               codes[i + 1] == 5) {
      (c == 38 ? pen.foreground : pen.background) = codes[i + 2];
      i += 2;
    }
  }
}

}  // namespace

std::string ShellQuoted(std::string_view text) {
  std::string out = "'";
  for (char c : text) {
    if (c == '\'') {
      out += "'\\''";
    } else {
      out += c;
    }
  }
  return out + "'";
}

std::pair<int, int> CellOf(const std::vector<std::vector<TermCell>>& cells,
                           std::string_view text) {
  for (std::size_t row = 0; row < cells.size(); ++row) {
    const auto& r = cells[row];
    for (std::size_t column = 0; column + text.size() <= r.size(); ++column) {
      bool match = true;
      for (std::size_t i = 0; i < text.size() && match; ++i) {
        match = r[column + i].text == std::string(1, text[i]);
      }
      if (match) {
        return {static_cast<int>(row) + 1, static_cast<int>(column) + 1};
      }
    }
  }
  return {0, 0};
}

std::vector<std::vector<TermCell>> ParseCapture(std::string_view capture) {
  std::vector<std::vector<TermCell>> rows(1);
  TermCell pen;
  for (std::size_t i = 0; i < capture.size();) {
    const unsigned char c = static_cast<unsigned char>(capture[i]);
    if (c == '\n') {
      rows.emplace_back();
      ++i;
    } else if (c == 0x1b && i + 1 < capture.size() && capture[i + 1] == '[') {
      std::size_t end = i + 2;
      while (end < capture.size() &&
             !(capture[end] >= 0x40 && capture[end] <= 0x7e)) {
        ++end;
      }
      if (end < capture.size() && capture[end] == 'm') {
        ApplySgr(capture.substr(i + 2, end - i - 2), pen);
      }
      i = end + 1;
    } else {
      std::size_t length = c < 0x80 ? 1 : c < 0xe0 ? 2 : c < 0xf0 ? 3 : 4;
      TermCell cell = pen;
      cell.text = std::string(capture.substr(i, length));
      rows.back().push_back(cell);
      i += length;
    }
  }
  if (rows.back().empty()) rows.pop_back();
  return rows;
}

TermCell Tmux::At(const std::vector<std::vector<TermCell>>& cells, int row,
                  int column) {
  if (row < 1 || static_cast<std::size_t>(row) > cells.size()) return {};
  const auto& r = cells[row - 1];
  if (column < 1 || static_cast<std::size_t>(column) > r.size()) return {};
  return r[column - 1];
}

Tmux::Tmux(const Options& options) {
  static std::atomic<int> count{0};
  socket_ =
      "vexo-test-" + std::to_string(getpid()) + "-" + std::to_string(count++);
  std::vector<std::string> args = {
      "start-server", ";",
      "set-option",   "-g",
      "-g",           "default-terminal",
      options.term,   ";",
      "new-session",  "-d",
      "-x",           std::to_string(options.columns),
      "-y",           std::to_string(options.rows)};
  if (!options.working_dir.empty()) {
    args.push_back("-c");
    args.push_back(options.working_dir);
  }
  for (const auto& e : options.env) {
    args.push_back("-e");
    args.push_back(e);
  }
  // tmux 3.3 marks a pane dead when its terminal closes and does not
  // always collect the status after that, so the pane's shell records it;
  // the pane then stays open, its last screen there to be read.
  status_path_ = files_.Path("status");
  args.push_back(options.command + "\necho \"$?\" > '" + status_path_ +
                 "'; exec sleep 100000");
  int status = 0;
  Run(args, &status);
  if (status != 0) throw std::runtime_error("tmux did not start");
}

Tmux::~Tmux() { Run({"kill-server"}); }

std::string Tmux::Run(std::vector<std::string> args, int* status) const {
  std::vector<std::string> argv = {"tmux", "-L", socket_, "-f", "/dev/null"};
  argv.insert(argv.end(), args.begin(), args.end());
  return RunProgram(argv, status);
}

std::string Tmux::Version() {
  return Chomp(RunProgram({"tmux", "-V"}, nullptr));
}

void Tmux::SendText(std::string_view text) const {
  Run({"send-keys", "-l", std::string(text)});
}

void Tmux::SendBytes(std::string_view bytes) const {
  std::vector<std::string> args = {"send-keys", "-H"};
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    args.push_back(Hex(bytes.substr(i, 1)));
  }
  Run(args);
}

void Tmux::SendKey(std::string_view name) const {
  Run({"send-keys", std::string(name)});
}

void Tmux::PipeOutput(const std::string& path) const {
  Run({"pipe-pane", "-o", "cat >> " + ShellQuoted(path)});
}

void Tmux::Resize(int columns, int rows) const {
  Run({"resize-window", "-x", std::to_string(columns), "-y",
       std::to_string(rows)});
}

std::string Tmux::Capture() const { return Run({"capture-pane", "-p"}); }

std::string Tmux::CaptureWithAttributes() const {
  return Run({"capture-pane", "-p", "-e"});
}

std::vector<std::vector<TermCell>> Tmux::Cells() const {
  return ParseCapture(CaptureWithAttributes());
}

bool Tmux::WaitForText(std::string_view text, int timeout_ms) const {
  for (int waited = 0; waited <= timeout_ms; waited += kPollMs) {
    if (Capture().find(text) != std::string::npos) return true;
    SleepMs(kPollMs);
  }
  return false;
}

bool Tmux::WaitForExit(int timeout_ms) const {
  for (int waited = 0; waited <= timeout_ms; waited += kPollMs) {
    if (dead()) return true;
    SleepMs(kPollMs);
  }
  return false;
}

std::string Tmux::Format(std::string_view format) const {
  return Chomp(Run({"display-message", "-p", std::string(format)}));
}

bool Tmux::dead() const { return Chomp(ReadHostFile(status_path_)).size() > 0; }

namespace {
// The shell's $?: 128 + n when signal n ended the command.
std::optional<int> ShellStatus(const std::string& path) {
  const std::string s = Chomp(ReadHostFile(path));
  if (s.empty()) return std::nullopt;
  return std::atoi(s.c_str());
}
}  // namespace

std::optional<int> Tmux::exit_status() const {
  auto status = ShellStatus(status_path_);
  if (!status || *status > 128) return std::nullopt;
  return status;
}

std::optional<int> Tmux::exit_signal() const {
  auto status = ShellStatus(status_path_);
  if (!status || *status <= 128) return std::nullopt;
  return *status - 128;
}

}  // namespace vexo::support
