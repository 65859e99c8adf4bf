// src/run/caller_run.h: one caller identification run, from the daily data
// file to the output menu.
#pragma once
#include "core/session.h"

namespace vexo {

// Runs the stages in order once the configuration is loaded and the
// activity log is open: the daily data file, the drop file, the sysop log
// and its caller-ID line, the report, the message type, the display file
// and the output menu. A caller who gets no menu (no section of the message
// type, or no class) leaves no earlier caller's menu or password file
// behind. The mode runs the closing sequence after it; a FatalStop passes
// through to the caller.
void RunCallerIdentification(Session& session);

}  // namespace vexo
