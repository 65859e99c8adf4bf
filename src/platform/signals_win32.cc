// Every way of ending the program on a Windows host: see signals_win32.h.
#include "platform/signals_win32.h"

#include <windows.h>

#include <csignal>
#include <cstdlib>
#include <cstring>

#include "platform/terminal_win32.h"

namespace vexo {
namespace {

// How long an ending event waits for a write of the program's to end. A
// console whose output the sysop has paused (a selection with the mouse)
// holds a write until the selection ends; the console is put back without
// waiting for that.
constexpr DWORD kWriteWaitMs = 500;

// Kept apart from the state below: a control event comes on a thread of
// its own while the program goes on, and a fault or abort may come on any
// thread, so the state is read and changed only with this held.
class Lock {
 public:
  Lock() { InitializeCriticalSection(&section_); }
  CRITICAL_SECTION* get() { return &section_; }

 private:
  CRITICAL_SECTION section_;
};

CRITICAL_SECTION* TheLock() {
  static Lock lock;
  return lock.get();
}

// What an ending event needs to put the console back.
struct ExitRestore {
  int live_terminals = 0;
  HANDLE input = nullptr, output = nullptr;
  ConsoleModes found;
  char bytes[kMaxRestore] = {};
  std::size_t length = 0;
  // The console was put back for an ending already (a control event, and
  // then exit() as the process ends): once is enough.
  bool restored = false;
  bool control_handler_set = false;
  LPTOP_LEVEL_EXCEPTION_FILTER previous_filter = nullptr;
  bool abort_handled = false;
  void (*previous_abort)(int) = SIG_DFL;
  bool at_exit_registered = false;
};

ExitRestore g_restore;

// Takes the lock, waiting up to `ms` for a thread that holds it. False when
// it could not be had in time.
bool TakeLockWithin(DWORD ms) {
  const DWORD start = GetTickCount();
  while (!TryEnterCriticalSection(TheLock())) {
    if (GetTickCount() - start >= ms) return false;
    Sleep(1);
  }
  return true;
}

void RestoreForExit() {
  if (g_restore.live_terminals == 0 || g_restore.restored) return;
  g_restore.restored = true;
  std::size_t done = 0;
  while (done < g_restore.length) {
    DWORD written = 0;
    if (!WriteFile(g_restore.output, g_restore.bytes + done,
                   static_cast<DWORD>(g_restore.length - done), &written,
                   nullptr) ||
        written == 0) {
      break;
    }
    done += written;
  }
  HostConsoleCalls calls(g_restore.input, g_restore.output);
  PutConsoleBack(calls, g_restore.found);
}

BOOL WINAPI OnControlEvent(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
      break;
    default:
      return FALSE;
  }
  (void)TakeLockWithin(kWriteWaitMs);
  RestoreForExit();
  // The lock stays held: the program goes on running until the process
  // ends, and whatever it writes now would undo the restore. The next
  // handler, the console's own, ends the process.
  return FALSE;
}

LONG WINAPI OnFault(EXCEPTION_POINTERS* info) {
  const bool locked = TakeLockWithin(kWriteWaitMs);
  RestoreForExit();
  const LPTOP_LEVEL_EXCEPTION_FILTER previous = g_restore.previous_filter;
  if (locked) LeaveCriticalSection(TheLock());
  return previous != nullptr ? previous(info) : EXCEPTION_CONTINUE_SEARCH;
}

extern "C" void OnAbort(int sig) {
  const bool locked = TakeLockWithin(kWriteWaitMs);
  RestoreForExit();
  void (*const previous)(int) = g_restore.previous_abort;
  if (locked) LeaveCriticalSection(TheLock());
  std::signal(sig, previous);
  std::raise(sig);
}

extern "C" void OnExit() {
  const bool locked = TakeLockWithin(kWriteWaitMs);
  RestoreForExit();
  if (locked) LeaveCriticalSection(TheLock());
}

void SetHandlers() {
  // A process started with Ctrl-C ignored (by the board, or by a console
  // of its own group) is not sent it; the handler below does not change
  // that.
  g_restore.control_handler_set =
      SetConsoleCtrlHandler(OnControlEvent, TRUE) != 0;
  g_restore.previous_filter = SetUnhandledExceptionFilter(OnFault);
  void (*const previous)(int) = std::signal(SIGABRT, OnAbort);
  if (previous == SIG_IGN) {
    std::signal(SIGABRT, SIG_IGN);  // found ignored, it stays so
  } else if (previous != SIG_ERR) {
    g_restore.abort_handled = true;
    g_restore.previous_abort = previous;
  }
  if (!g_restore.at_exit_registered) {
    g_restore.at_exit_registered = std::atexit(OnExit) == 0;
  }
}

void RemoveHandlers() {
  if (g_restore.control_handler_set) {
    SetConsoleCtrlHandler(OnControlEvent, FALSE);
    g_restore.control_handler_set = false;
  }
  SetUnhandledExceptionFilter(g_restore.previous_filter);
  if (g_restore.abort_handled) {
    std::signal(SIGABRT, g_restore.previous_abort);
    g_restore.abort_handled = false;
  }
}

// The state changes with the lock held.
class Locked {
 public:
  Locked() { EnterCriticalSection(TheLock()); }
  ~Locked() { LeaveCriticalSection(TheLock()); }
  Locked(const Locked&) = delete;
  Locked& operator=(const Locked&) = delete;
};

}  // namespace

std::string BeginTerminal(void* input, void* output,
                          const ConsoleModes& found) {
  Locked locked;
  std::string before(g_restore.bytes, g_restore.length);
  if (g_restore.live_terminals++ == 0) {
    g_restore.input = input;
    g_restore.output = output;
    g_restore.found = found;
    g_restore.length = 0;
    g_restore.restored = false;
    SetHandlers();
  }
  return before;
}

void EndTerminal(std::string_view restore_before) {
  Locked locked;
  std::memcpy(g_restore.bytes, restore_before.data(), restore_before.size());
  g_restore.length = restore_before.size();
  if (--g_restore.live_terminals == 0) RemoveHandlers();
}

void SetRestoreBytes(std::string_view bytes) {
  if (bytes.size() > kMaxRestore) bytes = bytes.substr(0, kMaxRestore);
  Locked locked;
  std::memcpy(g_restore.bytes, bytes.data(), bytes.size());
  g_restore.length = bytes.size();
}

ConsoleWriteLock::ConsoleWriteLock() { EnterCriticalSection(TheLock()); }
ConsoleWriteLock::~ConsoleWriteLock() { LeaveCriticalSection(TheLock()); }

}  // namespace vexo
