#include "run/caller_run.h"

#include <string>

#include "run/caller_number.h"
#include "run/daily_data.h"
#include "run/display_file.h"
#include "run/drop_file.h"
#include "run/message_type.h"
#include "run/output_menu.h"

namespace vexo {
namespace {

// What the caller got, as the system log says it.
std::string_view Got(MenuVariant menu) {
  switch (menu) {
    case MenuVariant::Validated:
      return "validated";
    case MenuVariant::EndCall:
      return "call ended";
    case MenuVariant::CallBack:
      return "call-back";
    case MenuVariant::DisplayOnly:
      return "display file only";
    case MenuVariant::None:
      break;
  }
  return "no menu for this caller";
}

// `value` after `label`, or the words for it when the file left it empty.
std::string Either(std::string_view label, const std::string& value,
                   std::string_view empty) {
  if (value.empty()) return std::string(empty);
  return std::string(label) + value;
}

}  // namespace

std::string CallLine(const DropFileValues& drop,
                     const CallerRunOutcome& outcome) {
  // The raw text, not the number made of it: no caller-ID text makes a
  // number of hyphens and the area code alone.
  std::string line =
      Either("node ", drop.node.text(), "no node") + ": " +
      Either("", drop.caller_name, "no name") + ", " +
      (outcome.caller.raw.empty() ? std::string("no caller ID")
                                  : "caller ID " + outcome.caller.number) +
      ", " + Either("door ", drop.door_phone, "no door number") + ": " +
      std::string(Got(outcome.menu));
  if (!outcome.section_found)
    line += " (no section " + outcome.message_type + ")";
  return line;
}

CallerRunOutcome RunCallerIdentification(Session& session) {
  // First of all, before any step that can stop the run: an earlier
  // caller's menu, left in place, is what the board would run for this
  // caller, validation and all, whatever ends this run.
  RemoveOutputMenu(session);
  const DailyData daily = CheckDailyData(session);
  const DropFileValues drop = ReadDropFile(session);
  const std::string log_name = SelectSysopLog(session, daily, drop.node.text());
  LogScan logged = ReadSysopLog(session, log_name, drop.node);
  CallerRunOutcome outcome;
  const CallerId& caller = outcome.caller =
      Classify(std::move(logged.raw), session.config.AreaCode);
  ReportCaller(session, caller, drop, logged);
  outcome.message_type = SelectMessageType(session, caller, drop);
  outcome.section_found =
      WriteDisplayFile(session, outcome.message_type, caller, drop);
  if (outcome.section_found) {
    outcome.menu = WriteOutputMenu(session, caller);
  } else {
    // Another run may have written a menu since this one began.
    RemoveOutputMenu(session);
  }
  // What the caller got, where the sysop reads the day's calls the next
  // morning: VEXO.LOG has the numbers but not the decision.
  session.InfoLine(CallLine(drop, outcome));
  return outcome;
}

}  // namespace vexo
