// src/app/check.h: /CHECK, a board's set-up looked over before its first
// caller, with nothing written.
#pragma once
#include <string_view>

#include "core/session.h"

namespace vexo {

// True for a command tail (CommandTail) that asks for /CHECK.
bool IsCheckTail(std::string_view tail);

// "/CHECK", alone (the configuration in the current directory) or with
// "/PATH=<dir>", and "/NODE=<n>" for the node to check before the board has
// written its drop file, in either order: reads VEXO.CFG and every file of
// the board it names as a run finds them, and writes one line a check on
// the host's standard output (session.host.streams), each starting with
// "ok", "note" (what cannot be checked yet), "warning" or "problem" and
// naming what it looked at (the DOS name and its host path); a warning or
// a problem says what to change. Then what the latest caller would get,
// from a whole run over the real files whose writes stay in memory, or,
// with no call on the node, where its latest logon line is. Last, a line
// that counts them: "2 problems, 1 warning", "no problems, no warnings".
// Bytes that are not printable ASCII show as \xNN. Writes no file at all
// (not VEXO.LOG either) and shows nothing on the console. Returns the exit
// status: 0 when no line says "problem", else 1.
int RunCheck(Session& session, std::string_view tail);

}  // namespace vexo
