#include "run/caller_run.h"

#include <string>

#include "run/caller_number.h"
#include "run/daily_data.h"
#include "run/display_file.h"
#include "run/drop_file.h"
#include "run/message_type.h"
#include "run/output_menu.h"

namespace vexo {

CallerRunOutcome RunCallerIdentification(Session& session) {
  // First of all, before any step that can stop the run: an earlier
  // caller's menu, left in place, is what the board would run for this
  // caller, validation and all, whatever ends this run.
  RemoveOutputMenu(session);
  const DailyData daily = CheckDailyData(session);
  const DropFileValues drop = ReadDropFile(session);
  const std::string log_name = SelectSysopLog(session, daily, drop.node);
  SysopLogScan scan = ScanSysopLog(session, log_name, drop.node_number);
  CallerRunOutcome outcome;
  const CallerId& caller = outcome.caller =
      Classify(std::move(scan.raw), session.config.AreaCode);
  ReportCaller(session, caller, drop, scan.mark_outside_window);
  outcome.message_type = SelectMessageType(session, caller, drop);
  outcome.section_found =
      WriteDisplayFile(session, outcome.message_type, caller, drop);
  if (outcome.section_found) {
    WriteOutputMenu(session, caller);
  } else {
    // Another run may have written a menu since this one began.
    RemoveOutputMenu(session);
  }
  return outcome;
}

}  // namespace vexo
