// tests/support/process.h: the built program as a process.
#pragma once
#include <map>
#include <string>
#include <vector>

namespace vexo::support {

struct ProcessResult {
  int exit_status = -1;  // -1 when ended by a signal
  int signal = 0;
  std::string out;  // standard output and standard error
  std::string err;  // standard error, when asked for apart
};

// How the output of a process is taken.
enum class Stderr {
  WithStdout,  // in `out`, as a terminal would show them
  Apart,       // in `err`; `out` holds standard output alone
};

// Runs `argv` in `cwd` with the environment `env` (nothing else inherited
// but PATH), standard input from /dev/null, and waits for it.
ProcessResult RunProcess(const std::vector<std::string>& argv,
                         const std::string& cwd,
                         const std::map<std::string, std::string>& env,
                         Stderr stderr_to = Stderr::WithStdout);

// The built vexo (VEXO_BIN) and the source tree (VEXO_SOURCE).
std::string VexoBinary();
std::string SourceDir();
// The environment that makes the program's clock stand at `unix_time`.
std::map<std::string, std::string> FakeClockEnv(long long unix_time);

}  // namespace vexo::support
