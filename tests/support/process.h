// tests/support/process.h: the built program as a process.
#pragma once
#include <chrono>
#include <map>
#include <string>
#include <vector>

namespace vexo::support {

struct ProcessResult {
  int exit_status = -1;  // -1 when ended by a signal
  int signal = 0;
  // Killed (SIGKILL) for running past ProcessOptions::time_limit.
  bool timed_out = false;
  int pid = 0;      // the process number it ran under, no longer in use
  std::string out;  // standard output and standard error
  std::string err;  // standard error, when asked for apart
};

// How the output of a process is taken.
enum class Stderr {
  WithStdout,  // in `out`, as a terminal would show them
  Apart,       // in `err`; `out` holds standard output alone
};

// How the host starts the program, where a test makes it unusual.
struct ProcessOptions {
  // Descriptors among 0, 1 and 2 that the program starts without.
  std::vector<int> closed;
  // Standard output a pipe whose reader has gone: every write to it fails
  // (and raises SIGPIPE). `out` then holds standard error alone.
  bool output_unread = false;
  // The largest file the program may write, in bytes (RLIMIT_FSIZE); a
  // write past it raises SIGXFSZ. Negative: no limit set.
  long long file_size_limit = -1;
  Stderr stderr_to = Stderr::WithStdout;
  // How long the program may run before it is killed: for a test that a
  // run ends at all, not a measure of speed. Zero: no limit.
  std::chrono::milliseconds time_limit{0};
};

// Runs `argv` in `cwd` with the environment `env` (nothing else inherited
// but PATH; VEXO_SYSTEM_LOG empty unless `env` sets it), standard input from
// /dev/null, and waits for it. SIGPIPE and SIGXFSZ reach it with their default
// actions, as from a shell.
ProcessResult RunProcess(const std::vector<std::string>& argv,
                         const std::string& cwd,
                         const std::map<std::string, std::string>& env,
                         const ProcessOptions& options = {});
inline ProcessResult RunProcess(const std::vector<std::string>& argv,
                                const std::string& cwd,
                                const std::map<std::string, std::string>& env,
                                Stderr stderr_to) {
  ProcessOptions options;
  options.stderr_to = stderr_to;
  return RunProcess(argv, cwd, env, options);
}

// The built vexo (VEXO_BIN) and the source tree (VEXO_SOURCE).
std::string VexoBinary();
std::string SourceDir();
// The environment that makes the program's clock stand at `unix_time`.
// Empty on Windows, where no library can be preloaded into a program: its
// clock there is the machine's, and a test that needs it still runs the
// program's modes in-process with FixedClock.
std::map<std::string, std::string> FakeClockEnv(long long unix_time);

}  // namespace vexo::support
