// src/run/caller_run.h: one caller identification run, from the daily data
// file to the output menu.
#pragma once
#include <string>

#include "core/session.h"
#include "run/caller_values.h"

namespace vexo {

// What a run made of its caller.
struct CallerRunOutcome {
  CallerId caller;
  // The header of the section chosen ("MESSAGE AVOID_NONE").
  std::string message_type;
  // False when the message input file holds no such section: then no menu
  // was written.
  bool section_found = false;
};

// Runs the stages in order once the configuration is loaded and the
// activity log is open: the daily data file, the drop file, the sysop log
// and its caller-ID line, the report, the message type, the display file
// and the output menu. An earlier caller's menu is removed before anything
// else, so that no way this run ends (a fatal stop included) leaves one
// for the board to run; a caller who gets no menu (no section of the
// message type, or no class) finds none left either. The password file is
// never removed: another node's caller may be about to be shown it. The
// mode runs the closing sequence after it; a FatalStop passes through to
// the caller.
CallerRunOutcome RunCallerIdentification(Session& session);

}  // namespace vexo
