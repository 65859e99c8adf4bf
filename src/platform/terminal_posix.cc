#include "platform/terminal.h"

#include <errno.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <cstring>

#include "platform/file_posix.h"
#include "platform/terminal_posix.h"

namespace vexo {
namespace {

// A lone ESC is the Esc key once this long has passed without another byte;
// short enough that the sysop does not notice, long enough for a terminal
// to send the rest of an arrow's sequence.
constexpr int kEscTimeoutMs = 30;
// Once a sequence has started it cannot be the Esc key any more; a slow
// remote link may deliver its rest a little later.
constexpr int kSequenceTimeoutMs = 250;
constexpr int kAnyKeyPauseMs = 250;

// Signals whose default action ends the program and that a handler can
// catch, from the host, the sysop or the program's own limits: each writes
// the restore sequence and puts the modes back first, then ends the
// program by its default action. SIGPIPE and SIGXFSZ are here for a
// program that has not ignored them (vexo has, at its start), and a signal
// found ignored is left so. The real-time signals, which end the program
// too, are added where their numbers are known: at run time.
constexpr int kEndingSignals[] = {
    SIGHUP,    SIGINT,  SIGQUIT,   SIGTERM, SIGALRM, SIGUSR1, SIGUSR2, SIGPIPE,
    SIGXCPU,   SIGXFSZ, SIGVTALRM, SIGPROF, SIGABRT, SIGSYS,  SIGTRAP,
#ifdef SIGIO
    SIGIO,  // SIGPOLL on Linux
#endif
#ifdef SIGPWR
    SIGPWR,
#endif
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
};
// The program's own faults. After the restore a fault is met again, as it
// was met first, under the action that was there before (a core dump, a
// sanitizer's report), so that it tells what failed.
constexpr int kFaultSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL};
constexpr std::size_t kMaxRestore = 120;

// What a signal handler needs to put the terminal back. Written only with
// the handled signals blocked, read by the handler.
struct ExitRestore {
  int live_terminals = 0;
  int input_fd = 0, output_fd = 1;
  bool have_modes = false;
  termios modes{};
  char bytes[kMaxRestore] = {};
  std::size_t length = 0;
  // By signal number.
  std::array<struct sigaction, NSIG> previous{};
  std::array<bool, NSIG> handled{};
  bool at_exit_registered = false;
};

ExitRestore g_restore;

bool IsFault(int sig) {
  for (int fault : kFaultSignals) {
    if (sig == fault) return true;
  }
  return false;
}

// Calls `visit` with each signal that the terminal handles, once.
template <typename Visit>
void ForEachSignal(Visit visit) {
  for (int sig : kEndingSignals) visit(sig);
  for (int sig : kFaultSignals) visit(sig);
  for (int sig = SIGRTMIN; sig <= SIGRTMAX && sig < NSIG; ++sig) visit(sig);
}

// Only async-signal-safe calls from here on: it runs in signal handlers.
void RestoreForExit() {
  std::size_t done = 0;
  while (done < g_restore.length) {
    ssize_t n = write(g_restore.output_fd, g_restore.bytes + done,
                      g_restore.length - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      break;
    }
  }
  if (g_restore.have_modes) {
    tcsetattr(g_restore.input_fd, TCSANOW, &g_restore.modes);
  }
}

// A fault that the kernel raised, not a signal another process sent under
// a fault's name (which has no instruction to meet again).
bool RaisedByAFault(int sig, const siginfo_t* info) {
  if (!IsFault(sig) || info == nullptr) return false;
  const int code = info->si_code;
#ifdef SI_TKILL
  if (code == SI_TKILL) return false;
#endif
  return code != SI_USER && code != SI_QUEUE;
}

extern "C" void OnEndingSignal(int sig, siginfo_t* info, void*) {
  RestoreForExit();
  if (RaisedByAFault(sig, info)) {
    // Returning runs the faulting instruction again.
    sigaction(sig, &g_restore.previous[sig], nullptr);
    return;
  }
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  sigaction(sig, &fallback, nullptr);
  sigset_t unblock;
  sigemptyset(&unblock);
  sigaddset(&unblock, sig);
  sigprocmask(SIG_UNBLOCK, &unblock, nullptr);
  raise(sig);
}

extern "C" void OnExit() {
  if (g_restore.live_terminals > 0) RestoreForExit();
}

// Keeps the handled signals away while the shared state changes.
class SignalsBlocked {
 public:
  SignalsBlocked() {
    sigset_t set;
    sigemptyset(&set);
    ForEachSignal([&set](int sig) { sigaddset(&set, sig); });
    sigprocmask(SIG_BLOCK, &set, &old_);
  }
  ~SignalsBlocked() { sigprocmask(SIG_SETMASK, &old_, nullptr); }

 private:
  sigset_t old_;
};

void InstallHandlers() {
  ForEachSignal([](int sig) {
    if (g_restore.handled[sig]) return;  // a name the host gives twice
    struct sigaction current {};
    if (sigaction(sig, nullptr, &current) != 0) return;
    // A signal the board or the shell told us to ignore stays ignored.
    if (!(current.sa_flags & SA_SIGINFO) && current.sa_handler == SIG_IGN) {
      return;
    }
    struct sigaction action {};
    action.sa_sigaction = OnEndingSignal;
    // On the alternate stack where there is one (a sanitizer's), so that
    // an overflowed stack still restores.
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigfillset(&action.sa_mask);
    g_restore.handled[sig] =
        sigaction(sig, &action, &g_restore.previous[sig]) == 0;
  });
}

void RemoveHandlers() {
  ForEachSignal([](int sig) {
    if (!g_restore.handled[sig]) return;
    sigaction(sig, &g_restore.previous[sig], nullptr);
    g_restore.handled[sig] = false;
  });
}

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
};

bool StdinIsTerminal() { return isatty(STDIN_FILENO) == 1; }
bool StdoutIsTerminal() { return isatty(STDOUT_FILENO) == 1; }

namespace {
std::optional<TerminalSize> SizeOf(int fd) {
  winsize ws{};
  if (ioctl(fd, TIOCGWINSZ, &ws) != 0 || ws.ws_row == 0 || ws.ws_col == 0) {
    return std::nullopt;
  }
  return TerminalSize{ws.ws_row, ws.ws_col};
}
}  // namespace

void WriteStdout(std::string_view bytes) {
  (void)WriteAll(STDOUT_FILENO, bytes);
}

void WriteStderr(std::string_view bytes) {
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
  {
    SignalsBlocked blocked;
    host_->restore_before.assign(g_restore.bytes, g_restore.length);
    if (g_restore.live_terminals++ == 0) {
      g_restore.input_fd = host_->input_fd;
      g_restore.output_fd = host_->output_fd;
      g_restore.have_modes = host_->have_modes;
      g_restore.modes = modes;
      g_restore.length = 0;
      InstallHandlers();
      if (!g_restore.at_exit_registered) {
        g_restore.at_exit_registered = std::atexit(OnExit) == 0;
      }
    }
  }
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
  }
}

Terminal::~Terminal() {
  if (raw_) {
    // Keys typed into the screens and never read must not reach the shell.
    tcsetattr(host_->input_fd, TCSAFLUSH, &host_->modes);
  }
  SignalsBlocked blocked;
  std::size_t n = host_->restore_before.size();
  std::memcpy(g_restore.bytes, host_->restore_before.data(), n);
  g_restore.length = n;
  if (--g_restore.live_terminals == 0) RemoveHandlers();
}

void Terminal::Send(std::string_view bytes) {
  (void)WriteAll(host_->output_fd, bytes);
}

std::optional<Key> Terminal::ReadKey(int timeout_ms) {
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
  for (;;) {
    if (decoder_.has_key()) return decoder_.Next();
    if (closed_) {
      if (!decoder_.pending()) return {};
      decoder_.Finish();
      continue;
    }
    int wait = -1;
    if (decoder_.pending()) {
      wait = decoder_.pending_lone_esc() ? kEscTimeoutMs : kSequenceTimeoutMs;
    } else if (timeout_ms >= 0) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - Clock::now());
      wait = left.count() > 0 ? static_cast<int>(left.count()) : 0;
    }
    pollfd p{host_->input_fd, POLLIN, 0};
    const int ready = poll(&p, 1, wait);
    if (ready < 0) {
      if (errno != EINTR && errno != EAGAIN) closed_ = true;
      continue;
    }
    if (ready == 0) {
      if (!decoder_.pending()) return {};
      decoder_.Finish();
      continue;
    }
    if (p.revents & POLLNVAL) {
      closed_ = true;
      continue;
    }
    char buffer[256];
    const ssize_t n = read(host_->input_fd, buffer, sizeof buffer);
    if (n > 0) {
      decoder_.Feed(std::string_view(buffer, static_cast<std::size_t>(n)));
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
  if (bytes.size() > kMaxRestore) bytes = bytes.substr(0, kMaxRestore);
  SignalsBlocked blocked;
  std::memcpy(g_restore.bytes, bytes.data(), bytes.size());
  g_restore.length = bytes.size();
}

void Terminal::DiscardTypedAhead() {
  tcflush(host_->input_fd, TCIFLUSH);
  decoder_ = KeyDecoder();
}

void WaitForAnyKey() {
  Terminal terminal(InputMode::kRaw);
  Pause(kAnyKeyPauseMs);
  terminal.DiscardTypedAhead();
  (void)terminal.ReadKey(-1);
}

}  // namespace vexo
