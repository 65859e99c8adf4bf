#include "platform/terminal.h"

#include <errno.h>
#include <fcntl.h>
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

// A change of the window's size reaches the terminals that read keys for
// the screens as keys::kRedraw: the handler writes a byte to this pipe,
// which wakes the poll for keys. Changed only with SIGWINCH blocked.
struct ResizeWatch {
  int users = 0;
  int read_fd = -1, write_fd = -1;
  struct sigaction previous {};
};

ResizeWatch g_resize;

extern "C" void OnWindowResize(int) {
  const int saved = errno;
  const char byte = 1;
  if (g_resize.write_fd >= 0) {
    // A full pipe already holds a size change not yet read: enough.
    const ssize_t written = write(g_resize.write_fd, &byte, 1);
    (void)written;
  }
  errno = saved;
}

class ResizeBlocked {
 public:
  ResizeBlocked() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGWINCH);
    sigprocmask(SIG_BLOCK, &set, &old_);
  }
  ~ResizeBlocked() { sigprocmask(SIG_SETMASK, &old_, nullptr); }

 private:
  sigset_t old_;
};

bool Unblocking(int fd) {
  const int flags = fcntl(fd, F_GETFL);
  return flags >= 0 && fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0 &&
         fcntl(fd, F_SETFD, FD_CLOEXEC) == 0;
}

bool StartWatchingResizes() {
  ResizeBlocked blocked;
  if (g_resize.users == 0) {
    int fds[2];
    if (pipe(fds) != 0) return false;
    if (!Unblocking(fds[0]) || !Unblocking(fds[1])) {
      close(fds[0]);
      close(fds[1]);
      return false;
    }
    g_resize.read_fd = fds[0];
    g_resize.write_fd = fds[1];
    struct sigaction action {};
    action.sa_handler = OnWindowResize;
    sigemptyset(&action.sa_mask);
    // Calls that the signal interrupts go on: only the poll for keys needs
    // to wake, and the pipe sees to that.
    action.sa_flags = SA_RESTART;
    sigaction(SIGWINCH, &action, &g_resize.previous);
  }
  ++g_resize.users;
  return true;
}

void StopWatchingResizes() {
  ResizeBlocked blocked;
  if (--g_resize.users > 0) return;
  sigaction(SIGWINCH, &g_resize.previous, nullptr);
  close(g_resize.read_fd);
  close(g_resize.write_fd);
  g_resize.read_fd = g_resize.write_fd = -1;
}

// True when a size change came since the last call.
bool TakeResize() {
  bool resized = false;
  char buffer[64];
  while (read(g_resize.read_fd, buffer, sizeof buffer) > 0) resized = true;
  return resized;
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
    if (raw_) host_->watches_resizes = StartWatchingResizes();
  }
}

Terminal::~Terminal() {
  if (host_->watches_resizes) StopWatchingResizes();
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
    pollfd p[2] = {{host_->input_fd, POLLIN, 0}, {g_resize.read_fd, POLLIN, 0}};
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
  // A redraw (the window's size changed, or Ctrl-L) answers no prompt.
  while (terminal.ReadKey(-1) == keys::kRedraw) {
  }
}

}  // namespace vexo
