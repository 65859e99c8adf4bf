// tests/support/program_run.h: the program run on a board tree as the
// board starts it, with its clock standing still, on either host.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "support/process.h"

namespace vexo::support {

// Runs the program with the command-line arguments `args` in `cwd`, with
// the environment `env`, its clock standing at `unix_time` (UTC), standard
// input giving no keys, and returns what a process would: its exit status
// and its standard output followed by its standard error. Where the host
// can stand the built program's clock still (POSIX, a preloaded clock) it
// is the built program as a process; on Windows, where nothing can be
// preloaded into a program, it is the program's modes in-process with
// FixedClock, over the host's own files, plain console and streams.
ProcessResult RunVexoAt(long long unix_time,
                        const std::vector<std::string>& args,
                        const std::string& cwd,
                        const std::map<std::string, std::string>& env);

}  // namespace vexo::support
