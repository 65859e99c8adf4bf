// src/run/caller_number.h: the caller as the sysop log shows them: the
// caller-ID text of the run's sysop log, the caller number and class made
// from it, and the report of both.
#pragma once
#include <string>
#include <string_view>

#include "core/session.h"
#include "run/caller_values.h"

namespace vexo {

// Opens the sysop log (FatalStop when it cannot be opened, before anything
// is logged), logs and shows that it reads it, and returns the caller-ID
// text of its last hit as found. A log that cannot be read from its end
// (a pipe or a device) is read from its start instead. FatalStop when the
// log cannot be read.
std::string ScanSysopLog(Session& session, std::string_view log_name);

// The caller number for the caller-ID text: "Local"; else one leading
// underscore dropped, then more than 7 characters as AAA-EEE-NNNN, up to
// 7 with `area_code` in front; "P" and "O" become the private and
// out-of-area markers.
CallerId Classify(std::string raw, std::string_view area_code);

// The three report lines in the activity log, then the same three as
// progress lines: caller number, door phone number, caller name and node.
void ReportCaller(Session& session, const CallerId& caller,
                  const DropFileValues& drop);

}  // namespace vexo
