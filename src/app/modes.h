// src/app/modes.h: the program entry, for main and for tests.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "app/session.h"

namespace vexo {

// The command tail from the program's arguments: joined by single blanks,
// leading blanks skipped, cut at a NUL or CR, a-z upper-cased, trailing
// blanks kept.
std::string CommandTail(const std::vector<std::string>& args);

// Runs the program for `tail` on `session` and returns the exit status.
// Fatal stops are caught by the caller (see RunProgram).
int RunMode(Session& session, std::string_view tail);

}  // namespace vexo
