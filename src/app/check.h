// src/app/check.h: /CHECK, a board's set-up looked over before its first
// caller, with nothing written.
#pragma once
#include <string_view>

#include "core/session.h"

namespace vexo {

// True for a command tail (CommandTail) that asks for /CHECK.
bool IsCheckTail(std::string_view tail);

// "/CHECK", alone (the configuration in the current directory) or with
// "/PATH=<dir>" after it: reads VEXO.CFG and every file of the board it
// names as a run finds them, and writes one line a check on the host's
// standard output (session.host.streams), each starting with "ok",
// "warning" or "problem" and naming what it looked at (the DOS name and
// its host path); a warning or a problem says what to change. Last, what the
// latest caller would get, from a whole run over the real files whose writes
// stay in memory. Bytes that are not printable ASCII show as \xNN. Writes no
// file at all (not VEXO.LOG either) and shows nothing on the console. Returns
// the exit status: 0 when no line says "problem", else 1.
int RunCheck(Session& session, std::string_view tail);

}  // namespace vexo
