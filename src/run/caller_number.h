// src/run/caller_number.h: the caller as the sysop log shows them: the
// caller-ID text of the run's sysop log, the caller number and class made
// from it, and the report of both.
#pragma once
#include <string>
#include <string_view>

#include "core/session.h"
#include "run/caller_values.h"

namespace vexo {

// What the scan of the run's sysop log found.
struct SysopLogScan {
  // The caller-ID text of the last hit as found; empty when none.
  std::string raw;
  // A caller-ID mark stands outside the columns looked at in a line after
  // the last hit (in any line, when there is none): see ReportCaller.
  bool mark_outside_window = false;
};

// Opens the sysop log (FatalStop when it cannot be opened, before anything
// is logged), logs and shows that it reads it, and scans it for the call
// on `node` (the drop file's node number). A log that
// cannot be read from its end (a pipe or a device) is read from its start
// instead. FatalStop when the log cannot be read, or turns out shorter
// than its size while it is read ("Input past end of file").
SysopLogScan ScanSysopLog(Session& session, std::string_view log_name,
                          std::string_view node);

// The caller for `raw`, the caller-ID text as the scan found it:
// - "Local" is the keyboard logon: class Local, number "Local";
// - any other text loses one leading underscore; then "P" and "O" are the
//   Private and OutOfArea callers, numbers "ITS-PRI-VATE" and
//   "OUT-OF -AREA";
// - any other text is a Number from two characters on, None below that;
//   its number is AAA-EEE-NNNN from its first 3, next 3 and last 4
//   characters when it has more than 7, else `area_code` + "-" + first 3
//   + "-" + last 4 (pieces overlap or run short as the text allows).
CallerId Classify(std::string raw, std::string_view area_code);

// The three report lines in the activity log, then the same three as
// progress lines: caller number, door phone number, caller name and node.
// With `mark_outside_window`, then a line in the activity log and a
// progress line that tell the sysop a caller-ID mark was ignored: the
// caller number may be an earlier caller's.
void ReportCaller(Session& session, const CallerId& caller,
                  const DropFileValues& drop, bool mark_outside_window);

}  // namespace vexo
