// src/platform/terminal.h: the host terminal: its modes, bytes out, keys
// in, and putting it back as it was on every way out of the program.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/environment.h"
#include "platform/key_decoder.h"
#include "platform/keys.h"

namespace vexo {

bool StdinIsTerminal();
bool StdoutIsTerminal();

// Why the terminal cannot take cursor moves and colours, as the sentence
// that ends the screens' refusal; nullopt when it can. On a POSIX host
// (and on Windows where standard output is no console) it is the terminal
// type in `env`: TERM unset, empty or "dumb" (a terminal program's plain
// mode, an editor's shell window), said as `TERM is "dumb".` or `TERM is
// not set.`. A Windows console is asked whether it takes VT sequences.
std::optional<std::string> WhyNoCursorMoves(const Environment& env);
// The terminal type's part of it, on every host.
std::optional<std::string> WhyTermTakesNoCursorMoves(const Environment& env);

// What a console backend needs of the host.
class TerminalIo {
 public:
  virtual ~TerminalIo() = default;
  // All of `bytes` to the screen (failures are dropped: there is nowhere
  // left to show them).
  virtual void Send(std::string_view bytes) = 0;
  // The next key. Waits up to `timeout_ms` for it (0: takes only what is
  // there; negative: until a key comes or input ends). nullopt when none
  // came in time, or when input has ended.
  virtual std::optional<Key> ReadKey(int timeout_ms) = 0;
  // True once the keyboard can deliver no more keys.
  virtual bool input_closed() const = 0;
  virtual std::optional<TerminalSize> Size() const = 0;
  // Bytes written to the screen when a signal (or an exit that skips the
  // destructors) ends the program, before the modes are put back: how the
  // console restores colours and cursor then. At most 120 bytes.
  virtual void SetRestoreSequence(std::string_view bytes) = 0;
};

enum class InputMode {
  kCooked,  // the terminal's modes stay as they are (a caller run)
  kRaw,     // keys one by one, no echo (the configuration screens)
};

// Where a terminal reads its keys and writes its bytes, in the host's own
// terms (platform/terminal_posix.h on POSIX hosts, platform/terminal_win32.h
// on Windows).
struct TerminalStreams;

// The terminal of standard input and standard output. In raw mode, when the
// input is a terminal: no echo, no line editing, CR arrives as CR (so Enter is
// Enter), no XON/XOFF, Ctrl-Z is an ordinary key; Ctrl-C still raises
// SIGINT. In either mode, every signal that would end the program and can
// be caught (SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGALRM, SIGUSR1, SIGUSR2,
// SIGXCPU, SIGVTALRM, SIGPROF, SIGABRT, SIGIO, the real-time signals and
// their kin; SIGPIPE and SIGXFSZ where they are not ignored) writes the
// restore sequence, puts the modes back and ends the program with the
// signal's own default action, so the exit status shows the signal. The
// program's own faults (SIGSEGV, SIGBUS, SIGFPE, SIGILL) restore too, and
// are then met again under the action that was there before. A signal
// found ignored stays ignored. Destruction, and an exit() that skips it,
// put the modes back too. On a Windows host the console's own events take
// the signals' place: see platform/signals_win32.h.
// Terminals may nest (the innermost restores what it found); a signal
// restores what the outermost found.
class Terminal final : public TerminalIo {
 public:
  explicit Terminal(InputMode mode);
  // The same over other streams (a test's pipe).
  Terminal(InputMode mode, const TerminalStreams& streams);
  ~Terminal() override;
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  void Send(std::string_view bytes) override;
  // Keys that come as bytes wait for their rest as ReadLiveKey says
  // (platform/key_decoder.h): a lone ESC is Esc after 200 ms, never Esc and
  // letters. A Windows console's keys come whole, as its records.
  std::optional<Key> ReadKey(int timeout_ms) override;
  bool input_closed() const override { return keys_.closed; }
  std::optional<TerminalSize> Size() const override;
  void SetRestoreSequence(std::string_view bytes) override;

  // True when the output shows escape sequences as cursor moves and
  // colours rather than as text: a terminal, or a console whose VT
  // sequences are on.
  bool ShowsEscapeSequences() const;

  // Drops the keys typed so far and not yet read.
  void DiscardTypedAhead();

 private:
  bool raw_ = false;
  LiveKeys keys_;
  // The terminal's device as the host knows it: its streams and the modes
  // found at start.
  struct Device;
  std::unique_ptr<Device> device_;
};

}  // namespace vexo
