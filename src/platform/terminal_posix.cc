#include "platform/terminal.h"

#include <errno.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include "platform/file_posix.h"
#include "platform/host.h"
#include "platform/signals_posix.h"
#include "platform/terminal_posix.h"

namespace vexo {

struct Terminal::Device {
  int input_fd = 0, output_fd = 1;
  bool have_modes = false;
  termios modes{};
  std::string restore_before;
  bool watches_resizes = false;
};

bool StdinIsTerminal() { return isatty(STDIN_FILENO) == 1; }
bool StdoutIsTerminal() { return isatty(STDOUT_FILENO) == 1; }

std::optional<std::string> WhyNoCursorMoves(const Environment& env) {
  return WhyTermTakesNoCursorMoves(env);
}

namespace {
std::optional<TerminalSize> SizeOf(int fd) {
  winsize ws{};
  if (ioctl(fd, TIOCGWINSZ, &ws) != 0 || ws.ws_row == 0 || ws.ws_col == 0) {
    return std::nullopt;
  }
  return TerminalSize{ws.ws_row, ws.ws_col};
}
}  // namespace

HostStreams::HostStreams()
    : can_wait_(StdinIsTerminal() && StdoutIsTerminal()) {}

void HostStreams::WriteOut(std::string_view bytes) {
  (void)WriteAll(STDOUT_FILENO, bytes);
}

void HostStreams::WriteErr(std::string_view bytes) {
  // A terminal in raw mode (the screens) does not turn a line end into CR
  // LF itself.
  if (!isatty(STDERR_FILENO)) {
    (void)WriteAll(STDERR_FILENO, bytes);
    return;
  }
  std::string shown;
  for (char c : bytes) {
    if (c == '\n') shown += '\r';
    shown += c;
  }
  (void)WriteAll(STDERR_FILENO, shown);
}

Terminal::Terminal(InputMode mode) : Terminal(mode, TerminalStreams{}) {}

Terminal::Terminal(InputMode mode, const TerminalStreams& streams)
    : device_(std::make_unique<Device>()) {
  device_->input_fd = streams.input_fd;
  device_->output_fd = streams.output_fd;
  termios modes{};
  device_->have_modes = tcgetattr(device_->input_fd, &modes) == 0;
  device_->modes = modes;
  device_->restore_before = BeginTerminal(device_->input_fd, device_->output_fd,
                                        device_->have_modes ? &modes : nullptr);
  if (mode == InputMode::kRaw && device_->have_modes) {
    termios raw = modes;
    raw.c_iflag &=
        ~static_cast<tcflag_t>(ICRNL | INLCR | IGNCR | IXON | ISTRIP);
    raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON | IEXTEN);
    raw.c_lflag |= ISIG;
    // The screens end their lines with CR LF themselves; left on, the line
    // driver would send a second CR with each of them.
    raw.c_oflag &= ~static_cast<tcflag_t>(ONLCR);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    // Suspending would leave the sysop's shell in raw mode behind a
    // stopped screen; Ctrl-Z is just another key here.
    raw.c_cc[VSUSP] = _POSIX_VDISABLE;
    raw_ = tcsetattr(device_->input_fd, TCSANOW, &raw) == 0;
    if (raw_) device_->watches_resizes = StartWatchingResizes();
  }
}

Terminal::~Terminal() {
  if (device_->watches_resizes) StopWatchingResizes();
  if (raw_) {
    // Keys typed into the screens and never read must not reach the shell.
    tcsetattr(device_->input_fd, TCSAFLUSH, &device_->modes);
  }
  EndTerminal(device_->restore_before);
}

void Terminal::Send(std::string_view bytes) {
  (void)WriteAll(device_->output_fd, bytes);
}

namespace {

// The terminal's descriptor, polled beside the window's size changes.
class PolledBytes final : public TerminalBytes {
 public:
  PolledBytes(int fd, bool watches_resizes)
      : fd_(fd), watches_resizes_(watches_resizes) {}

  Ready Wait(int ms) override {
    pollfd p[2] = {{fd_, POLLIN, 0}, {ResizeFd(), POLLIN, 0}};
    const nfds_t watched = watches_resizes_ ? 2 : 1;
    const int ready = poll(p, watched, ms);
    if (ready < 0) {
      return errno != EINTR && errno != EAGAIN ? Ready::kEnded
                                               : Ready::kNothing;
    }
    if (watched == 2 && (p[1].revents & POLLIN) && TakeResize()) {
      return Ready::kResized;
    }
    if (p[0].revents & POLLNVAL) return Ready::kEnded;
    if (ready == 0 || !(p[0].revents & (POLLIN | POLLHUP | POLLERR))) {
      return Ready::kNothing;
    }
    return Ready::kBytes;
  }

  std::optional<std::size_t> Read(char* buffer, std::size_t size) override {
    const ssize_t n = read(fd_, buffer, size);
    if (n > 0) return static_cast<std::size_t>(n);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) return 0;
    // End of file, or a hung-up line (EIO).
    return std::nullopt;
  }

 private:
  int fd_;
  bool watches_resizes_;
};

}  // namespace

std::optional<Key> Terminal::ReadKey(int timeout_ms) {
  PolledBytes bytes(device_->input_fd, device_->watches_resizes);
  return ReadLiveKey(bytes, keys_, timeout_ms);
}

bool Terminal::ShowsEscapeSequences() const {
  return isatty(device_->output_fd) == 1;
}

std::optional<TerminalSize> Terminal::Size() const {
  if (auto size = SizeOf(device_->output_fd)) return size;
  return SizeOf(device_->input_fd);
}

void Terminal::SetRestoreSequence(std::string_view bytes) {
  SetRestoreBytes(bytes);
}

void Terminal::DiscardTypedAhead() {
  tcflush(device_->input_fd, TCIFLUSH);
  keys_.decoder = KeyDecoder();
}

}  // namespace vexo
