// The pseudo console came with Windows 10 1809.
#define _WIN32_WINNT 0x0A00
#define NTDDI_VERSION 0x0A000006
#include "support/pseudo_console_win32.h"

#include <windows.h>

#include <chrono>
#include <cstdlib>
#include <optional>

namespace vexo::support {
namespace {

using namespace std::chrono_literals;

// Sets each of `env` for as long as it lives, then puts back what was.
class EnvironmentFor {
 public:
  explicit EnvironmentFor(const std::map<std::string, std::string>& env) {
    for (const auto& [name, value] : env) {
      char old[32767];
      const DWORD n = GetEnvironmentVariableA(name.c_str(), old, sizeof old);
      before_.emplace_back(name, n > 0 && n < sizeof old
                                     ? std::optional<std::string>(old)
                                     : std::nullopt);
      SetEnvironmentVariableA(name.c_str(), value.c_str());
    }
  }
  ~EnvironmentFor() {
    for (const auto& [name, value] : before_) {
      SetEnvironmentVariableA(name.c_str(), value ? value->c_str() : nullptr);
    }
  }

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> before_;
};

// The variable that makes this test program the launcher below, and holds
// the command line it starts.
constexpr char kLaunch[] = "VEXO_PSEUDO_CONSOLE_LAUNCH";

// A program started in a pseudo console is given the standard handles of
// the one that started it (the test's pipes), not the console's. This
// program, started again with kLaunch set, plays a launcher in the console
// instead: it starts the command with the console as its standard input,
// output and error, as a console window gives a program started in it,
// and ends with its exit status. The console's control events are the
// program's to meet, not the launcher's.
[[noreturn]] void Launch(const char* command_line) {
  SetConsoleCtrlHandler([](DWORD) -> BOOL { return TRUE; }, TRUE);
  SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
  auto open = [&inherited](const wchar_t* name) {
    return CreateFileW(name, GENERIC_READ | GENERIC_WRITE,
                       FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited,
                       OPEN_EXISTING, 0, nullptr);
  };
  STARTUPINFOA info{};
  info.cb = sizeof info;
  info.dwFlags = STARTF_USESTDHANDLES;
  info.hStdInput = open(L"CONIN$");
  info.hStdOutput = open(L"CONOUT$");
  info.hStdError = info.hStdOutput;
  std::string command = command_line;
  SetEnvironmentVariableA(kLaunch, nullptr);
  PROCESS_INFORMATION process{};
  if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, TRUE, 0,
                      nullptr, nullptr, &info, &process)) {
    ExitProcess(998);
  }
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD status = 0;
  GetExitCodeProcess(process.hProcess, &status);
  ExitProcess(status);
}

const bool kLaunched = [] {
  if (const char* command = std::getenv(kLaunch)) Launch(command);
  return false;
}();

}  // namespace

PseudoConsole::PseudoConsole() {
  CreatePipe(&keys_read_, &keys_write_, nullptr, 0);
  CreatePipe(&screen_read_, &screen_write_, nullptr, 0);
  HPCON console = nullptr;
  ok_ = CreatePseudoConsole(COORD{80, 25}, keys_read_, screen_write_, 0,
                            &console) == S_OK;
  console_ = console;
  // The console's drawing must be read, or it stops taking keys.
  drain_ = std::thread([this] {
    char buffer[4096];
    DWORD n = 0;
    while (ReadFile(screen_read_, buffer, sizeof buffer, &n, nullptr) &&
           n > 0) {
    }
  });
}

PseudoConsole::~PseudoConsole() {
  for (void* process : started_) {
    if (WaitForSingleObject(process, 0) == WAIT_TIMEOUT) {
      TerminateProcess(process, 1);
    }
    CloseHandle(process);
  }
  if (ok_) ClosePseudoConsole(static_cast<HPCON>(console_));
  CloseHandle(keys_write_);
  CloseHandle(screen_write_);
  drain_.join();
  CloseHandle(keys_read_);
  CloseHandle(screen_read_);
}

void* PseudoConsole::Start(const std::string& command_line,
                           const std::wstring& dir,
                           std::map<std::string, std::string> env) {
  env[kLaunch] = command_line;
  EnvironmentFor set(env);
  SIZE_T size = 0;
  InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
  std::vector<char> list_bytes(size);
  auto* list =
      reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(list_bytes.data());
  InitializeProcThreadAttributeList(list, 1, 0, &size);
  UpdateProcThreadAttribute(list, 0, PROC_THREAD_ATTRIBUTE_PSEUDOCONSOLE,
                            console_, sizeof console_, nullptr, nullptr);
  STARTUPINFOEXW info{};
  info.StartupInfo.cb = sizeof info;
  info.lpAttributeList = list;
  wchar_t self[MAX_PATH];
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::wstring command = L"\"" + std::wstring(self) + L"\"";
  PROCESS_INFORMATION process{};
  const BOOL started = CreateProcessW(
      nullptr, command.data(), nullptr, nullptr, FALSE,
      EXTENDED_STARTUPINFO_PRESENT, nullptr,
      dir.empty() ? nullptr : dir.c_str(), &info.StartupInfo, &process);
  DeleteProcThreadAttributeList(list);
  if (!started) return nullptr;
  CloseHandle(process.hThread);
  started_.push_back(process.hProcess);
  return process.hProcess;
}

void PseudoConsole::Type(std::string_view bytes) {
  DWORD written = 0;
  WriteFile(keys_write_, bytes.data(), static_cast<DWORD>(bytes.size()),
            &written, nullptr);
  std::this_thread::sleep_for(150ms);
}

void PseudoConsole::Resize(short columns, short rows) {
  ResizePseudoConsole(static_cast<HPCON>(console_), COORD{columns, rows});
  std::this_thread::sleep_for(150ms);
}

unsigned long ExitStatusOf(void* process) {
  if (WaitForSingleObject(process, 20000) != WAIT_OBJECT_0) return 999;
  DWORD status = 0;
  GetExitCodeProcess(process, &status);
  return status;
}

std::string ThisProgram() {
  char self[MAX_PATH];
  const DWORD n = GetModuleFileNameA(nullptr, self, MAX_PATH);
  return std::string(self, n);
}

std::string BesideThisProgram(std::string_view name) {
  std::string path = ThisProgram();
  path.resize(path.find_last_of("\\/") + 1);
  return path + std::string(name);
}

}  // namespace vexo::support
