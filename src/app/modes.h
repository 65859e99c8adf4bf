// src/app/modes.h: the program entry, for main and for tests.
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/session.h"

namespace vexo {

// The command tail from the program's arguments: joined by single blanks,
// leading blanks skipped, cut at a NUL or CR, a-z upper-cased, trailing
// blanks kept.
std::string CommandTail(const std::vector<std::string>& args);

// What a run of the program does, as its command tail says.
enum class Mode {
  Usage,    // no option, or one the program does not know
  Init,     // "/INIT": the daily data file
  Config,   // "/CONFIG": the configuration screens
  Current,  // "/CURRENT": a caller run, configuration in the current dir
  Path,     // "/PATH=<dir>": a caller run, configuration in <dir>
  Env,      // "/ENV": a caller run, configuration where VEXOCFG says
  Check,    // "/CHECK [/PATH=<dir>]": the board looked over (app/check.h)
};

// The mode of an upper-cased command tail (CommandTail): only an option's
// leading characters count, so "/INITIALIZE" is Init.
Mode ModeFor(std::string_view tail);

// Runs the mode that `tail` names on `session` and returns the exit status;
// Check is RunProgram's, which has standard output for its report. A
// FatalStop passes through to the caller (RunProgram).
int RunMode(Session& session, std::string_view tail);

// What the fatal stop, the refusal of a terminal too dumb for the screens
// and the report of /CHECK need of the host beside the session.
struct StopHost {
  // Writes bytes to standard output.
  std::function<void(std::string_view)> write_stdout;
  // Pauses, drops typed-ahead keys and waits for one key press. Empty
  // unless both standard input and standard output are the console.
  std::function<void()> wait_any_key;
};

// RunMode, ending a FatalStop with the fatal-stop report and exit status 1.
// "/CONFIG" whose console sends escape sequences to a terminal that takes
// none (DumbTerminal) is refused first: one line in plain text through
// `host`, exit status 1, nothing drawn or logged.
// "/CHECK" writes its report through `host` alone.
int RunProgram(Session& session, std::string_view tail, const StopHost& host);

}  // namespace vexo
