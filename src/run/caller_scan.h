// src/run/caller_scan.h: the caller-ID line of the sysop log, the caller
// number made from it, and the report of both.
#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "core/session.h"
#include "platform/files.h"
#include "run/caller_values.h"

namespace vexo {

// A hit begins at one of these character positions of a line (from 1).
inline constexpr std::size_t kFirstHitPosition = 41;
inline constexpr std::size_t kLastHitPosition = 65;

// Bytes read at a time when a sysop log is read from its end.
inline constexpr std::size_t kScanBlockBytes = 256 * 1024;

// The caller-ID text of the last hit (highest position) in `line`:
// what follows "NUMBER: " to the end of the line, or "Local" for
// "(KEYBOARD)"; the letters a-z match their upper case. nullopt: no hit.
std::optional<std::string> LastHitInLine(std::string_view line);

// The caller-ID text of the last line with a hit, reading the log line by
// line from its start; empty when no line has one.
Result<std::string> ScanForward(TextReader& log);

// The same result as ScanForward, found by reading the log from its end
// in blocks of `block_bytes` and stopping at the last line with a hit.
// Memory stays within a block and one cut line, whatever the log holds.
Result<std::string> ScanBackward(RandomReader& log,
                                 std::size_t block_bytes = kScanBlockBytes);

// Opens the sysop log (FatalStop when it cannot be opened, before anything
// is logged), logs and shows that it reads it, and returns the caller-ID
// text of its last hit as found. A log that cannot be read from its end
// (a pipe or a device) is read from its start instead.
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
