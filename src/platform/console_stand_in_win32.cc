// A stand-in for the Windows console until its own body is written: bytes
// to the standard handles as they are, keys read from a standard input that
// is a pipe or a file, no console modes set. Enough for a caller run, whose
// console is the plain one wherever its output is not a console.
#include "platform/file_win32.h"
#include "platform/host.h"
#include "platform/terminal.h"

namespace vexo {

struct TerminalStreams {
  HANDLE input = ::GetStdHandle(STD_INPUT_HANDLE);
  HANDLE output = ::GetStdHandle(STD_OUTPUT_HANDLE);
};

namespace {

bool IsConsole(DWORD which) {
  DWORD mode = 0;
  return ::GetConsoleMode(::GetStdHandle(which), &mode) != 0;
}

void WriteAll(HANDLE handle, std::string_view bytes) {
  while (!bytes.empty()) {
    DWORD n = 0;
    if (!::WriteFile(handle, bytes.data(), static_cast<DWORD>(bytes.size()), &n,
                     nullptr) ||
        n == 0) {
      return;
    }
    bytes.remove_prefix(n);
  }
}

}  // namespace

struct Terminal::Host {
  TerminalStreams streams;
};

bool StdinIsTerminal() { return IsConsole(STD_INPUT_HANDLE); }
bool StdoutIsTerminal() { return IsConsole(STD_OUTPUT_HANDLE); }

bool DumbTerminal(const Environment& env) {
  const std::optional<std::string> term = env.Get("TERM");
  return term && (term->empty() || *term == "dumb");
}

Terminal::Terminal(InputMode mode) : Terminal(mode, TerminalStreams{}) {}

Terminal::Terminal(InputMode, const TerminalStreams& streams)
    : host_(std::make_unique<Host>(Host{streams})) {}

Terminal::~Terminal() = default;

void Terminal::Send(std::string_view bytes) {
  WriteAll(host_->streams.output, bytes);
}

std::optional<Key> Terminal::ReadKey(int timeout_ms) {
  if (decoder_.has_key()) return decoder_.Next();
  if (closed_) return std::nullopt;
  const HANDLE input = host_->streams.input;
  if (::GetFileType(input) == FILE_TYPE_PIPE && timeout_ms >= 0) {
    const ULONGLONG deadline =
        ::GetTickCount64() + static_cast<ULONGLONG>(timeout_ms);
    for (;;) {
      DWORD ready = 0;
      if (!::PeekNamedPipe(input, nullptr, 0, nullptr, &ready, nullptr)) break;
      if (ready > 0) break;
      if (::GetTickCount64() >= deadline) return std::nullopt;
      ::Sleep(10);
    }
  }
  char buffer[256];
  DWORD n = 0;
  if (!::ReadFile(input, buffer, sizeof buffer, &n, nullptr) || n == 0) {
    closed_ = true;
    decoder_.Finish();
    return decoder_.Next();
  }
  decoder_.Feed(std::string_view(buffer, n));
  decoder_.Finish();
  return decoder_.Next();
}

std::optional<TerminalSize> Terminal::Size() const { return std::nullopt; }

void Terminal::SetRestoreSequence(std::string_view) {}

void Terminal::DiscardTypedAhead() { decoder_ = KeyDecoder(); }

HostStreams::HostStreams()
    : can_wait_(StdinIsTerminal() && StdoutIsTerminal()) {}

void HostStreams::WriteOut(std::string_view bytes) {
  WriteAll(::GetStdHandle(STD_OUTPUT_HANDLE), bytes);
}

void HostStreams::WriteErr(std::string_view bytes) {
  WriteAll(::GetStdHandle(STD_ERROR_HANDLE), bytes);
}

void HostStreams::WaitForAnyKey() {
  Terminal terminal(InputMode::kRaw);
  terminal.DiscardTypedAhead();
  while (terminal.ReadKey(-1) == keys::kRedraw) {
  }
}

}  // namespace vexo
