// src/platform/signals_posix.h: every signal disposition the program
// sets, in one unit: the write signals ignored at its start, the ending
// signals that put the terminal back before the program ends, and the
// window's size changes that reach the screens as a key.
#pragma once
#include <termios.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace vexo {

// SIGPIPE and SIGXFSZ ignored: a write to a pipe without a reader fails
// with EPIPE, a write past the limit on file size with EFBIG, instead of
// ending the process unreported.
void IgnoreWriteSignals();

// The most bytes an ending signal writes to put the terminal back.
inline constexpr std::size_t kMaxRestore = 120;

// A terminal opens on `input_fd` and `output_fd`, with `modes` to put back
// (null: it has none). While any is open, every signal that ends the
// program, and its exit, first write the restore bytes and put the first
// terminal's modes back; the first installs the handlers. Returns the
// restore bytes that stood before, for EndTerminal.
std::string BeginTerminal(int input_fd, int output_fd, const termios* modes);

// A terminal closes: `restore_before` stands again, and the last one
// removes the handlers.
void EndTerminal(std::string_view restore_before);

// The bytes that put the terminal back (cut to kMaxRestore).
void SetRestoreBytes(std::string_view bytes);

// The window's size changes while a terminal reads keys for the screens:
// each makes ResizeFd() readable. False when the watch cannot be had.
bool StartWatchingResizes();
void StopWatchingResizes();
// The descriptor to poll beside the keys; -1 while nothing watches.
int ResizeFd();
// True when a size change came since the last call.
bool TakeResize();

}  // namespace vexo
