// src/platform/signals_win32.h: every way of ending the program that the
// program meets on a Windows host, in one unit: the console's control
// events (Ctrl-C, Ctrl-Break, the window closing, the sysop logging off,
// the machine shutting down), the C runtime's abort, a fault that nothing
// handles, and exit(). Each puts the console back before the program ends.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

#include "platform/console_modes.h"

namespace vexo {

// The most bytes an ending event writes to put the console back.
inline constexpr std::size_t kMaxRestore = 120;

// A terminal opens on the console handles `input` and `output`, which had
// `found` before it set them. While any is open, every way of ending above
// first writes the restore bytes and puts the first terminal's `found`
// back; then a control event ends the program as the console's default
// does (exit status STATUS_CONTROL_C_EXIT), a fault goes on to the handler
// that was there before (so that it is reported as the fault it is), and
// abort ends as abort does. A Ctrl-C that the process was started to
// ignore stays ignored. The first terminal sets the handlers. Returns the
// restore bytes that stood before, for EndTerminal.
std::string BeginTerminal(void* input, void* output, const ConsoleModes& found);

// A terminal closes: `restore_before` stands again, and the last one
// removes the handlers.
void EndTerminal(std::string_view restore_before);

// The bytes that put the console back (cut to kMaxRestore).
void SetRestoreBytes(std::string_view bytes);

// Held while a terminal writes to the console or changes its modes: an
// ending event puts the console back after a whole write, never inside
// one, and nothing the program writes after it reaches the console.
class ConsoleWriteLock {
 public:
  ConsoleWriteLock();
  ~ConsoleWriteLock();
  ConsoleWriteLock(const ConsoleWriteLock&) = delete;
  ConsoleWriteLock& operator=(const ConsoleWriteLock&) = delete;
};

}  // namespace vexo
