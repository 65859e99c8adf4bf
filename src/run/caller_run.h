// src/run/caller_run.h: one caller identification run, from the daily data
// file to the output menu.
#pragma once
#include <string>

#include "core/session.h"
#include "run/caller_values.h"
#include "run/output_menu.h"

namespace vexo {

// What a run made of its caller.
struct CallerRunOutcome {
  CallerId caller;
  // The header of the section chosen ("MESSAGE AVOID_NONE").
  std::string message_type;
  // False when the message input file holds no such section: then no menu
  // was written.
  bool section_found = false;
  // The menu written: None when the caller got none.
  MenuVariant menu = MenuVariant::None;
};

// The call as one line for the system log: the node, the caller's name,
// the caller number as identified, the door phone number and what the
// caller got, e.g. "node 1: JOHN SMITH, caller ID 604-555-1234, door
// 604-555-1234: validated". Values stand as the files gave them; one that
// is empty reads "no node", "no name", "no door number", and a sysop log
// with no caller-ID text for the call "no caller ID". What the caller got
// is "validated", "call ended", "call-back", "display file only" (a toggle
// out of its values) or "no menu for this caller", the last followed by
// the missing section when the message input file had none of the type.
std::string CallLine(const DropFileValues& drop,
                     const CallerRunOutcome& outcome);

// Runs the stages in order once the configuration is loaded and the
// activity log is open: the daily data file, the drop file, the sysop log
// and its caller-ID line, the report, the message type, the display file
// and the output menu. An earlier caller's menu is removed before anything
// else, so that no way this run ends (a fatal stop included) leaves one
// for the board to run; a caller who gets no menu (no section of the
// message type, or no class) finds none left either. The password file is
// never removed: another node's caller may be about to be shown it. A run
// that ends normally hands its CallLine to the system log, at info; a
// FatalStop writes none and passes through to the caller. The mode runs
// the closing sequence after it.
CallerRunOutcome RunCallerIdentification(Session& session);

}  // namespace vexo
