// src/run/log_scan.h: the caller-ID line of a sysop log. Bytes in, the
// caller-ID text out: no session, no log lines, no fatal stop.
#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/files.h"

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
// line from its start; empty when no line has one. A read failure is
// returned, never taken for the end of the log.
Result<std::string> ScanForward(TextReader& log);

// The same result as ScanForward (lines cut at kMaxLineBytes as the text
// reader cuts them), found by reading the log from its end in blocks of
// `block_bytes`. Memory stays within a block and one cut line, whatever
// the log holds. A log shorter than its size said fails with "Input past
// end of file".
Result<std::string> ScanBackward(RandomReader& log,
                                 std::size_t block_bytes = kScanBlockBytes);

}  // namespace vexo
