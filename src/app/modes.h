// src/app/modes.h: the program entry, for main and for tests.
#pragma once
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
  Check,    // "/CHECK [/PATH=<dir>] [/NODE=<n>]": the board looked over
            // (app/check.h)
};

// The mode of an upper-cased command tail (CommandTail): only an option's
// leading characters count, so "/INITIALIZE" is Init.
Mode ModeFor(std::string_view tail);

// Runs the mode that `tail` names on `session` and returns the exit status;
// Check is RunProgram's, which has standard output for its report. A
// FatalStop passes through to the caller (RunProgram).
int RunMode(Session& session, std::string_view tail);

// RunMode, ending a FatalStop with the fatal-stop report on standard
// output, the cause on standard error, a wait for a key where the host's
// streams can wait for one, and exit status 1. "/CONFIG" whose console
// sends escape sequences to a terminal that takes none (WhyNoCursorMoves) is
// refused first: one line in plain text on standard output, exit status 1,
// nothing drawn or logged. "/CHECK" writes its lines on standard output.
int RunProgram(Session& session, std::string_view tail);

}  // namespace vexo
