// src/run/caller_number.h: the caller as the sysop log shows them: the
// caller-ID text of the run's sysop log, the caller number and class made
// from it, and the report of both.
#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "core/session.h"
#include "core/stops.h"
#include "run/caller_values.h"
#include "run/sysop_log_scan.h"

namespace vexo {

// The sysop log a run reads, as ChooseSysopLog finds it.
struct SysopLogChoice {
  std::string name;  // its DOS name
  // The failure that kept it from being opened; then nothing was read.
  std::optional<Failure> unopened;
  // The stop its reading met; else what its scan found.
  std::optional<FatalStop> stop;
  LogScan scan;
};

// The sysop log that holds this call's logon line (the last logon line of
// `node`, the drop file's node), read and scanned: the usual log
// (UsualSysopLog) when it holds one; else, when the usual log is there and
// `node` is a number, SYSOP1.LOG when its last logon line is this node's,
// as after the board's daily maintenance; else `log_name`, the log the
// daily data file picks. Writes nothing.
SysopLogChoice ChooseSysopLog(const Session& session, std::string_view log_name,
                              const NodeNumber& node);

// The log of ChooseSysopLog, then the line in the activity log and the
// progress line that say it is read, and what its scan found. FatalStop
// when the log to read cannot be opened (before anything is logged): one
// that is not there, or one that is no plain file (a pipe or a device,
// which is refused before any byte is read); or when the log cannot be
// read or turns out shorter than its size while it is read ("Input past
// end of file").
LogScan ReadSysopLog(Session& session, std::string_view log_name,
                     const NodeNumber& node);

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
// With `logged.mark_outside_window`, then a line in the activity log and a
// progress line that tell the sysop a caller-ID mark was ignored: the
// caller number may be an earlier caller's, or none.
void ReportCaller(Session& session, const CallerId& caller,
                  const DropFileValues& drop, const LogScan& logged);

}  // namespace vexo
