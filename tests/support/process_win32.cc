// The built program as a Windows process (CreateProcessW): its command line
// quoted as the C runtime splits it, standard input the null device, its
// output through pipes read while it runs.
#include "support/process.h"

#include <windows.h>

#include <algorithm>
#include <stdexcept>
#include <thread>

namespace vexo::support {
namespace {

std::wstring Wide(const std::string& text) {
  if (text.empty()) return {};
  const int n = ::MultiByteToWideChar(
      CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(n), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                        wide.data(), n);
  return wide;
}

// One argument as the C runtime's parser takes it back: in quotes, with
// the backslashes before a quote doubled.
std::wstring Quoted(const std::wstring& argument) {
  if (!argument.empty() &&
      argument.find_first_of(L" \t\"") == std::wstring::npos)
    return argument;
  std::wstring quoted = L"\"";
  std::size_t backslashes = 0;
  for (wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    quoted.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    quoted += c;
  }
  quoted.append(backslashes * 2, L'\\');
  return quoted + L"\"";
}

std::string Variable(const wchar_t* name) {
  wchar_t value[32768];
  const DWORD n = ::GetEnvironmentVariableW(name, value, 32768);
  if (n == 0 || n >= 32768) return {};
  std::string narrow;
  for (DWORD i = 0; i < n; ++i) narrow += static_cast<char>(value[i]);
  return narrow;
}

// The block CreateProcessW takes: NAME=value entries, each ended by a NUL,
// sorted as Windows keeps them, and a NUL after the last.
std::wstring EnvironmentBlock(std::map<std::string, std::string> env) {
  for (const wchar_t* kept : {L"PATH", L"SystemRoot", L"WINDIR", L"TEMP"}) {
    std::string name(kept, kept + std::wcslen(kept));
    if (!env.count(name)) {
      const std::string value = Variable(kept);
      if (!value.empty()) env[name] = value;
    }
  }
  env.try_emplace("VEXO_SYSTEM_LOG", "");
  std::wstring block;
  for (const auto& [name, value] : env)
    block += Wide(name + "=" + value) + L'\0';
  return block + L'\0';
}

// Reads `pipe` to its end into `out`.
void Drain(HANDLE pipe, std::string& out) {
  char buffer[4096];
  DWORD n = 0;
  while (::ReadFile(pipe, buffer, sizeof buffer, &n, nullptr) && n > 0)
    out.append(buffer, n);
}

}  // namespace

std::map<std::string, std::string> FakeClockEnv(long long) { return {}; }

ProcessResult RunProcess(const std::vector<std::string>& argv,
                         const std::string& cwd,
                         const std::map<std::string, std::string>& env,
                         const ProcessOptions& options) {
  ProcessResult result;
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE out_read = nullptr, out_write = nullptr;
  HANDLE err_read = nullptr, err_write = nullptr;
  if (!::CreatePipe(&out_read, &out_write, &inherit, 0))
    throw std::runtime_error("CreatePipe failed");
  ::SetHandleInformation(out_read, HANDLE_FLAG_INHERIT, 0);
  const bool apart = options.stderr_to == Stderr::Apart;
  if (apart) {
    if (!::CreatePipe(&err_read, &err_write, &inherit, 0))
      throw std::runtime_error("CreatePipe failed");
    ::SetHandleInformation(err_read, HANDLE_FLAG_INHERIT, 0);
  }
  const HANDLE null = ::CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ,
                                    &inherit, OPEN_EXISTING, 0, nullptr);
  STARTUPINFOW start{};
  start.cb = sizeof start;
  start.dwFlags = STARTF_USESTDHANDLES;
  HANDLE* streams[] = {&start.hStdInput, &start.hStdOutput, &start.hStdError};
  start.hStdInput = null;
  start.hStdOutput = out_write;
  start.hStdError = apart ? err_write : out_write;
  for (int fd : options.closed) {
    if (fd >= 0 && fd <= 2) *streams[fd] = nullptr;
  }
  std::wstring command;
  for (const std::string& argument : argv) {
    std::wstring wide = Wide(argument);
    if (command.empty()) {
      // The program as a full Windows path ("/build/vexo.exe" is a path of
      // the current drive).
      std::replace(wide.begin(), wide.end(), L'/', L'\\');
      wchar_t full[MAX_PATH];
      const DWORD n = ::GetFullPathNameW(wide.c_str(), MAX_PATH, full, nullptr);
      if (n > 0 && n < MAX_PATH) wide.assign(full, n);
    } else {
      command += L' ';
    }
    command += Quoted(wide);
  }
  std::wstring block = EnvironmentBlock(env);
  PROCESS_INFORMATION process{};
  const BOOL started =
      ::CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE,
                       CREATE_UNICODE_ENVIRONMENT | CREATE_NO_WINDOW,
                       block.data(), Wide(cwd).c_str(), &start, &process);
  ::CloseHandle(out_write);
  if (err_write != nullptr) ::CloseHandle(err_write);
  ::CloseHandle(null);
  if (!started) {
    ::CloseHandle(out_read);
    if (err_read != nullptr) ::CloseHandle(err_read);
    throw std::runtime_error("CreateProcessW failed for " + argv.front());
  }
  result.pid = static_cast<int>(process.dwProcessId);
  std::thread err_reader;
  if (apart) err_reader = std::thread([&] { Drain(err_read, result.err); });
  std::thread out_reader([&] { Drain(out_read, result.out); });
  const DWORD limit = options.time_limit.count() > 0
                          ? static_cast<DWORD>(options.time_limit.count())
                          : INFINITE;
  if (::WaitForSingleObject(process.hProcess, limit) == WAIT_TIMEOUT) {
    ::TerminateProcess(process.hProcess, 1);
    ::WaitForSingleObject(process.hProcess, INFINITE);
    result.timed_out = true;
  }
  out_reader.join();
  if (err_reader.joinable()) err_reader.join();
  DWORD code = 0;
  ::GetExitCodeProcess(process.hProcess, &code);
  result.exit_status = static_cast<int>(code);
  ::CloseHandle(process.hProcess);
  ::CloseHandle(process.hThread);
  ::CloseHandle(out_read);
  if (err_read != nullptr) ::CloseHandle(err_read);
  return result;
}

}  // namespace vexo::support
