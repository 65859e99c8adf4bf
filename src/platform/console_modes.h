// src/platform/console_modes.h: the Windows console's modes that a
// terminal sets for the program and puts back as it found them, through a
// seam of the few console calls involved (the host's in terminal_win32.cc,
// a test's own elsewhere), so that what is set and what is put back is
// tested on every host.
#pragma once
#include <cstdint>
#include <optional>

#include "platform/terminal.h"

namespace vexo {

// The console's numbers for its modes (the ENABLE_ names of the Windows
// headers).
namespace console {
inline constexpr std::uint32_t kProcessedInput = 0x0001;
inline constexpr std::uint32_t kLineInput = 0x0002;
inline constexpr std::uint32_t kEchoInput = 0x0004;
inline constexpr std::uint32_t kWindowInput = 0x0008;
inline constexpr std::uint32_t kMouseInput = 0x0010;
inline constexpr std::uint32_t kVirtualTerminalInput = 0x0200;

inline constexpr std::uint32_t kProcessedOutput = 0x0001;
inline constexpr std::uint32_t kWrapAtEolOutput = 0x0002;
inline constexpr std::uint32_t kVirtualTerminalProcessing = 0x0004;
inline constexpr std::uint32_t kDisableNewlineAutoReturn = 0x0008;

inline constexpr unsigned kUtf8CodePage = 65001;
}  // namespace console

// The console calls a terminal makes on its two streams.
class ConsoleCalls {
 public:
  enum class Stream { kInput, kOutput };
  virtual ~ConsoleCalls() = default;
  // The stream's mode; nullopt when the stream is no console (a pipe, a
  // file, the null device).
  virtual std::optional<std::uint32_t> Mode(Stream stream) const = 0;
  // False when the console refuses the mode (one older than VT sequences
  // refuses their flags).
  virtual bool SetMode(Stream stream, std::uint32_t mode) = 0;
  virtual unsigned OutputCodePage() const = 0;
  virtual bool SetOutputCodePage(unsigned code_page) = 0;
};

// What a terminal found, to put back: each part only where the stream is a
// console.
struct ConsoleModes {
  std::optional<std::uint32_t> input, output;
  std::optional<unsigned> output_code_page;
};

// Notes the console's modes, then sets them for the program. Output on a
// console: VT sequences, wrapping at the line's end, and the UTF-8 code
// page for the bytes the console writes; in raw mode a line feed also
// stops leaving the cursor in column 1, as on a terminal in raw mode (the
// screens end their lines with CR LF themselves), while a caller run's
// plain lines keep ending with LF alone. A console that refuses VT
// sequences keeps its output mode. Input on a console, in raw mode only:
// no line editing and no echo, Ctrl-C still the console's control event,
// the window's size changes delivered as input, keys as records rather
// than VT sequences, no mouse.
ConsoleModes TakeConsole(ConsoleCalls& calls, InputMode mode);

// Puts back what TakeConsole found.
void PutConsoleBack(ConsoleCalls& calls, const ConsoleModes& found);

// True when the output is a console that shows VT sequences, or can be made
// to; the console is left as it was.
bool ConsoleTakesVtSequences(ConsoleCalls& calls);

}  // namespace vexo
