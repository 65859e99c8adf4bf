#include "platform/terminal_win32.h"

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <deque>
#include <vector>

#include "platform/console_keys.h"
#include "platform/console_modes.h"
#include "platform/host.h"
#include "platform/signals_win32.h"
#include "platform/terminal.h"

namespace vexo {
namespace {

// How often a pipe is looked at while a key is awaited with a deadline: a
// pipe offers no wait that ends when bytes come.
constexpr DWORD kPipeLookMs = 10;
constexpr DWORD kRecordsAtOnce = 64;
// Why the screens cannot be drawn on a console older than Windows 10's, or
// on one set to behave as those did.
constexpr std::string_view kConsoleWithoutVt =
    "this console takes no VT sequences (Windows 10 and later take them "
    "unless \"Use legacy console\" is ticked in its properties).";

using SteadyClock = std::chrono::steady_clock;

HANDLE Standard(DWORD which) { return GetStdHandle(which); }

bool IsConsole(HANDLE handle) {
  DWORD mode = 0;
  return GetConsoleMode(handle, &mode) != 0;
}

void WriteAll(HANDLE handle, std::string_view bytes) {
  while (!bytes.empty()) {
    DWORD written = 0;
    const DWORD chunk =
        static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
    if (!WriteFile(handle, bytes.data(), chunk, &written, nullptr) ||
        written == 0) {
      return;
    }
    bytes.remove_prefix(written);
  }
}

// Milliseconds from `now` until `then`, rounded up so that a wait never
// ends just before it and spins.
DWORD MsUntil(SteadyClock::time_point now, SteadyClock::time_point then) {
  if (then <= now) return 0;
  const auto ms = std::chrono::ceil<std::chrono::milliseconds>(then - now);
  return static_cast<DWORD>(ms.count());
}

ConsoleRecord RecordOf(const INPUT_RECORD& in) {
  ConsoleRecord record;
  if (in.EventType == KEY_EVENT) {
    const KEY_EVENT_RECORD& key = in.Event.KeyEvent;
    record.kind = ConsoleRecord::Kind::kKey;
    record.key_down = key.bKeyDown != 0;
    record.repeat_count = key.wRepeatCount;
    record.virtual_key = key.wVirtualKeyCode;
    record.character = static_cast<char16_t>(key.uChar.UnicodeChar);
    record.control_keys = key.dwControlKeyState;
  } else if (in.EventType == WINDOW_BUFFER_SIZE_EVENT) {
    record.kind = ConsoleRecord::Kind::kWindowSize;
  }
  return record;
}

// Keys as bytes, when standard input is a pipe or a file rather than the
// console: decoded as a POSIX terminal's are.
class HandleBytes final : public TerminalBytes {
 public:
  explicit HandleBytes(HANDLE handle) : handle_(handle) {}

  // Only a pipe can have no bytes yet; a file is always ready, and a read
  // of it ends at its end. A pipe offers no wait that ends when bytes
  // come, so it is looked at now and then until the time is up; with no
  // time set, the read itself waits.
  Ready Wait(int ms) override {
    if (ms < 0 || GetFileType(handle_) != FILE_TYPE_PIPE) return Ready::kBytes;
    const DWORD start = GetTickCount();
    const DWORD limit = static_cast<DWORD>(ms);
    for (;;) {
      DWORD available = 0;
      if (!PeekNamedPipe(handle_, nullptr, 0, nullptr, &available, nullptr)) {
        return Ready::kEnded;  // the writer has gone
      }
      if (available > 0) return Ready::kBytes;
      const DWORD waited = GetTickCount() - start;
      if (waited >= limit) return Ready::kNothing;
      Sleep(std::min(kPipeLookMs, limit - waited));
    }
  }

  std::optional<std::size_t> Read(char* buffer, std::size_t size) override {
    DWORD n = 0;
    if (!ReadFile(handle_, buffer, static_cast<DWORD>(size), &n, nullptr) ||
        n == 0) {
      return std::nullopt;  // its end, or a pipe whose writer has gone
    }
    return n;
  }

 private:
  HANDLE handle_;
};

}  // namespace

std::optional<std::uint32_t> HostConsoleCalls::Mode(Stream stream) const {
  DWORD mode = 0;
  if (!GetConsoleMode(Handle(stream), &mode)) return std::nullopt;
  return mode;
}

bool HostConsoleCalls::SetMode(Stream stream, std::uint32_t mode) {
  return SetConsoleMode(Handle(stream), mode) != 0;
}

unsigned HostConsoleCalls::OutputCodePage() const {
  return GetConsoleOutputCP();
}

bool HostConsoleCalls::SetOutputCodePage(unsigned code_page) {
  return SetConsoleOutputCP(code_page) != 0;
}

struct Terminal::Device {
  HANDLE input = nullptr, output = nullptr;
  bool console_input = false;
  ConsoleModes found;
  std::string restore_before;
  // Keys read from the console and not yet taken.
  std::deque<Key> typed;

  std::optional<Key> ReadRecords(int timeout_ms, bool& closed);
};

bool StdinIsTerminal() { return IsConsole(Standard(STD_INPUT_HANDLE)); }
bool StdoutIsTerminal() { return IsConsole(Standard(STD_OUTPUT_HANDLE)); }

// A Windows console names no terminal type; it is asked what it shows.
std::optional<std::string> WhyNoCursorMoves(const Environment& env) {
  const HANDLE output = Standard(STD_OUTPUT_HANDLE);
  if (!IsConsole(output)) return WhyTermTakesNoCursorMoves(env);
  HostConsoleCalls calls(Standard(STD_INPUT_HANDLE), output);
  ConsoleWriteLock lock;
  if (ConsoleTakesVtSequences(calls)) return std::nullopt;
  return std::string(kConsoleWithoutVt);
}

HostStreams::HostStreams()
    : can_wait_(StdinIsTerminal() && StdoutIsTerminal()) {}

void HostStreams::WriteOut(std::string_view bytes) {
  ConsoleWriteLock lock;
  WriteAll(Standard(STD_OUTPUT_HANDLE), bytes);
}

void HostStreams::WriteErr(std::string_view bytes) {
  const HANDLE error = Standard(STD_ERROR_HANDLE);
  ConsoleWriteLock lock;
  // The screens' console does not turn a line end into CR LF itself.
  if (!IsConsole(error)) {
    WriteAll(error, bytes);
    return;
  }
  std::string shown;
  for (char c : bytes) {
    if (c == '\n') shown += '\r';
    shown += c;
  }
  WriteAll(error, shown);
}

Terminal::Terminal(InputMode mode) : Terminal(mode, TerminalStreams{}) {}

Terminal::Terminal(InputMode mode, const TerminalStreams& streams)
    : device_(std::make_unique<Device>()) {
  device_->input =
      streams.input != nullptr ? streams.input : Standard(STD_INPUT_HANDLE);
  device_->output =
      streams.output != nullptr ? streams.output : Standard(STD_OUTPUT_HANDLE);
  HostConsoleCalls calls(device_->input, device_->output);
  // Held from the first look at the modes until an ending event knows
  // them, so that none comes between and leaves them set.
  ConsoleWriteLock lock;
  device_->found = TakeConsole(calls, mode);
  device_->console_input = device_->found.input.has_value();
  raw_ = mode == InputMode::kRaw && device_->console_input;
  device_->restore_before =
      BeginTerminal(device_->input, device_->output, device_->found);
}

Terminal::~Terminal() {
  ConsoleWriteLock lock;
  // Keys typed into the screens and never read must not reach the shell.
  if (raw_) FlushConsoleInputBuffer(device_->input);
  HostConsoleCalls calls(device_->input, device_->output);
  PutConsoleBack(calls, device_->found);
  EndTerminal(device_->restore_before);
}

void Terminal::Send(std::string_view bytes) {
  ConsoleWriteLock lock;
  WriteAll(device_->output, bytes);
}

std::optional<Key> Terminal::ReadKey(int timeout_ms) {
  if (device_->console_input) {
    return device_->ReadRecords(timeout_ms, keys_.closed);
  }
  HandleBytes bytes(device_->input);
  return ReadLiveKey(bytes, keys_, timeout_ms);
}

std::optional<Key> Terminal::Device::ReadRecords(int timeout_ms, bool& closed) {
  const auto deadline =
      SteadyClock::now() + std::chrono::milliseconds(timeout_ms);
  bool looked = false;
  for (;;) {
    if (!typed.empty()) {
      const Key key = typed.front();
      typed.pop_front();
      return key;
    }
    if (closed) return std::nullopt;
    DWORD wait = INFINITE;
    if (timeout_ms >= 0) {
      const auto now = SteadyClock::now();
      if (looked && now >= deadline) return std::nullopt;
      wait = MsUntil(now, deadline);
    }
    const DWORD ready = WaitForSingleObject(input, wait);
    looked = true;
    if (ready == WAIT_TIMEOUT) continue;
    DWORD pending = 0;
    INPUT_RECORD records[kRecordsAtOnce];
    DWORD count = 0;
    const bool readable = ready == WAIT_OBJECT_0 &&
                          GetNumberOfConsoleInputEvents(input, &pending);
    if (readable && pending == 0) {
      // A console that says it has input and has none (Wine's does): a
      // read would wait for the next record past any deadline, so look
      // again shortly instead.
      Sleep(std::min(kPipeLookMs, wait));
      continue;
    }
    if (!readable ||
        !ReadConsoleInputW(input, records, kRecordsAtOnce, &count)) {
      // The console has gone (its window closed under the program): no key
      // will ever come.
      closed = true;
      continue;
    }
    std::vector<ConsoleRecord> plain;
    plain.reserve(count);
    for (DWORD i = 0; i < count; ++i) plain.push_back(RecordOf(records[i]));
    for (const Key& key : ConsoleKeys(plain)) typed.push_back(key);
  }
}

bool Terminal::ShowsEscapeSequences() const {
  DWORD mode = 0;
  return GetConsoleMode(device_->output, &mode) &&
         (mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0;
}

std::optional<TerminalSize> Terminal::Size() const {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!GetConsoleScreenBufferInfo(device_->output, &info)) return std::nullopt;
  const int rows = info.srWindow.Bottom - info.srWindow.Top + 1;
  const int columns = info.srWindow.Right - info.srWindow.Left + 1;
  if (rows <= 0 || columns <= 0) return std::nullopt;
  return TerminalSize{rows, columns};
}

void Terminal::SetRestoreSequence(std::string_view bytes) {
  SetRestoreBytes(bytes);
}

void Terminal::DiscardTypedAhead() {
  if (device_->console_input) FlushConsoleInputBuffer(device_->input);
  device_->typed.clear();
  keys_.decoder = KeyDecoder();
}

}  // namespace vexo
