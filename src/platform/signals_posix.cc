// Every signal disposition of the program: see signals_posix.h.
#include "platform/signals_posix.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <cstring>

namespace vexo {
namespace {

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

}  // namespace

void IgnoreWriteSignals() {
  signal(SIGPIPE, SIG_IGN);
  signal(SIGXFSZ, SIG_IGN);
}

std::string BeginTerminal(int input_fd, int output_fd, const termios* modes) {
  SignalsBlocked blocked;
  std::string before(g_restore.bytes, g_restore.length);
  if (g_restore.live_terminals++ == 0) {
    g_restore.input_fd = input_fd;
    g_restore.output_fd = output_fd;
    g_restore.have_modes = modes != nullptr;
    if (modes != nullptr) g_restore.modes = *modes;
    g_restore.length = 0;
    InstallHandlers();
    if (!g_restore.at_exit_registered) {
      g_restore.at_exit_registered = std::atexit(OnExit) == 0;
    }
  }
  return before;
}

void EndTerminal(std::string_view restore_before) {
  SignalsBlocked blocked;
  std::memcpy(g_restore.bytes, restore_before.data(), restore_before.size());
  g_restore.length = restore_before.size();
  if (--g_restore.live_terminals == 0) RemoveHandlers();
}

void SetRestoreBytes(std::string_view bytes) {
  if (bytes.size() > kMaxRestore) bytes = bytes.substr(0, kMaxRestore);
  SignalsBlocked blocked;
  std::memcpy(g_restore.bytes, bytes.data(), bytes.size());
  g_restore.length = bytes.size();
}

int ResizeFd() { return g_resize.read_fd; }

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

bool TakeResize() {
  bool resized = false;
  char buffer[64];
  while (read(g_resize.read_fd, buffer, sizeof buffer) > 0) resized = true;
  return resized;
}

}  // namespace vexo
