#include "run/caller_run.h"

#include <string>

#include "run/caller_number.h"
#include "run/daily_data.h"
#include "run/display_file.h"
#include "run/drop_file.h"
#include "run/message_type.h"
#include "run/output_menu.h"

namespace vexo {

void RunCallerIdentification(Session& session) {
  const DailyData daily = CheckDailyData(session);
  const DropFileValues drop = ReadDropFile(session);
  const std::string log_name = SelectSysopLog(session, daily, drop.node);
  SysopLogScan scan = ScanSysopLog(session, log_name);
  const CallerId caller =
      Classify(std::move(scan.raw), session.config.AreaCode);
  ReportCaller(session, caller, drop, scan.mark_outside_window);
  const std::string message_type = SelectMessageType(session, caller, drop);
  if (WriteDisplayFile(session, message_type, caller, drop)) {
    WriteOutputMenu(session, caller);
  } else {
    // The board would otherwise run the menu written for an earlier caller.
    RemoveOutputMenu(session);
  }
}

}  // namespace vexo
