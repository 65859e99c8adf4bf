#include "platform/terminal.h"

#include <errno.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <chrono>

#include "platform/file_posix.h"
#include "platform/host.h"
#include "platform/signals_posix.h"
#include "platform/terminal_posix.h"

namespace vexo {
namespace {

// A lone ESC is the Esc key once this long has passed without another
// byte. An arrow's ESC [ A is one write of the sysop's terminal, but a link
// may deliver its ESC alone and the rest a packet later: the wait covers
// that gap on the links sysops use (see "Keys" in the README), and is still
// short enough that the Esc key feels immediate. Once "[" or "O" has come
// after the ESC, the sequence is never cut: its end is awaited however long.
constexpr int kEscTimeoutMs = 200;
// The rest of a UTF-8 character; a lone byte of another code page is a key
// of its own once this has passed.
constexpr int kCharacterTimeoutMs = 250;
constexpr int kAnyKeyPauseMs = 250;

void Pause(int ms) {
  timespec left{ms / 1000, (ms % 1000) * 1000000L};
  while (nanosleep(&left, &left) != 0 && errno == EINTR) {
  }
}

}  // namespace

struct Terminal::Host {
  int input_fd = 0, output_fd = 1;
  bool have_modes = false;
  termios modes{};
  std::string restore_before;
  bool watches_resizes = false;
  // When the first byte of the key the decoder holds came.
  std::chrono::steady_clock::time_point held_since;
};

bool StdinIsTerminal() { return isatty(STDIN_FILENO) == 1; }
bool StdoutIsTerminal() { return isatty(STDOUT_FILENO) == 1; }

bool DumbTerminal(const Environment& env) {
  const std::optional<std::string> term = env.Get("TERM");
  return !term || term->empty() || *term == "dumb";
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
    : host_(std::make_unique<Host>()) {
  host_->input_fd = streams.input_fd;
  host_->output_fd = streams.output_fd;
  termios modes{};
  host_->have_modes = tcgetattr(host_->input_fd, &modes) == 0;
  host_->modes = modes;
  host_->restore_before = BeginTerminal(
      host_->input_fd, host_->output_fd, host_->have_modes ? &modes : nullptr);
  if (mode == InputMode::kRaw && host_->have_modes) {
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
    raw_ = tcsetattr(host_->input_fd, TCSANOW, &raw) == 0;
    if (raw_) host_->watches_resizes = StartWatchingResizes();
  }
}

Terminal::~Terminal() {
  if (host_->watches_resizes) StopWatchingResizes();
  if (raw_) {
    // Keys typed into the screens and never read must not reach the shell.
    tcsetattr(host_->input_fd, TCSAFLUSH, &host_->modes);
  }
  EndTerminal(host_->restore_before);
}

void Terminal::Send(std::string_view bytes) {
  (void)WriteAll(host_->output_fd, bytes);
}

namespace {

using SteadyClock = std::chrono::steady_clock;

// How long a key held in pieces waits for its rest, from its first byte;
// -1: as long as it takes.
int HeldWaitMs(KeyDecoder::Held held) {
  switch (held) {
    case KeyDecoder::Held::kLoneEsc:
      return kEscTimeoutMs;
    case KeyDecoder::Held::kCharacter:
      return kCharacterTimeoutMs;
    case KeyDecoder::Held::kNothing:
    case KeyDecoder::Held::kSequence:
      break;
  }
  return -1;
}

// Milliseconds from `now` until `then`, rounded up so that a poll never
// wakes just before it and spins.
int MsUntil(SteadyClock::time_point now, SteadyClock::time_point then) {
  if (then <= now) return 0;
  const auto ms = std::chrono::ceil<std::chrono::milliseconds>(then - now);
  return static_cast<int>(ms.count());
}

}  // namespace

std::optional<Key> Terminal::ReadKey(int timeout_ms) {
  const auto deadline =
      SteadyClock::now() + std::chrono::milliseconds(timeout_ms);
  bool polled = false;
  for (;;) {
    if (decoder_.has_key()) return decoder_.Next();
    const KeyDecoder::Held held = decoder_.held();
    if (closed_) {
      if (held == KeyDecoder::Held::kNothing) return {};
      decoder_.Finish();
      continue;
    }
    const auto now = SteadyClock::now();
    std::optional<SteadyClock::time_point> until;
    if (const int held_wait = HeldWaitMs(held); held_wait >= 0) {
      until = host_->held_since + std::chrono::milliseconds(held_wait);
      if (now >= *until) {
        decoder_.Finish();
        continue;
      }
    }
    if (timeout_ms >= 0) {
      if (polled && now >= deadline) return {};
      if (!until || deadline < *until) until = deadline;
    }
    pollfd p[2] = {{host_->input_fd, POLLIN, 0}, {ResizeFd(), POLLIN, 0}};
    const nfds_t watched = host_->watches_resizes ? 2 : 1;
    const int ready = poll(p, watched, until ? MsUntil(now, *until) : -1);
    polled = true;
    if (ready < 0) {
      if (errno != EINTR && errno != EAGAIN) closed_ = true;
      continue;
    }
    if (watched == 2 && (p[1].revents & POLLIN) && TakeResize()) {
      return keys::kRedraw;
    }
    if (ready == 0 ||
        !(p[0].revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL))) {
      continue;
    }
    if (p[0].revents & POLLNVAL) {
      closed_ = true;
      continue;
    }
    char buffer[256];
    const ssize_t n = read(host_->input_fd, buffer, sizeof buffer);
    if (n > 0) {
      const bool held_before = held != KeyDecoder::Held::kNothing;
      decoder_.Feed(std::string_view(buffer, static_cast<std::size_t>(n)));
      // What is held now began in these bytes unless the old piece is
      // still waiting for its rest.
      if (!held_before || decoder_.has_key()) {
        host_->held_since = SteadyClock::now();
      }
    } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
      // End of file, a hung-up line (EIO) or an input that cannot be read:
      // no key will ever come, and waiting on would spin.
      closed_ = true;
    }
  }
}

std::optional<TerminalSize> Terminal::Size() const {
  if (auto size = SizeOf(host_->output_fd)) return size;
  return SizeOf(host_->input_fd);
}

void Terminal::SetRestoreSequence(std::string_view bytes) {
  SetRestoreBytes(bytes);
}

void Terminal::DiscardTypedAhead() {
  tcflush(host_->input_fd, TCIFLUSH);
  decoder_ = KeyDecoder();
}

// A short pause, so that a key pressed as the report appears does not
// dismiss it; then one key read in raw mode without echo, the modes put
// back after it.
void HostStreams::WaitForAnyKey() {
  Terminal terminal(InputMode::kRaw);
  Pause(kAnyKeyPauseMs);
  terminal.DiscardTypedAhead();
  // A redraw (the window's size changed, or Ctrl-L) answers no prompt.
  while (terminal.ReadKey(-1) == keys::kRedraw) {
  }
}

}  // namespace vexo
