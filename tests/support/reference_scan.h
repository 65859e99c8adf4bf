// tests/support/reference_scan.h: the sysop-log rule as plain readers read
// it, for the tests to hold the fast scan (ScanBackward) to: the log's
// lines one at a time from its start, the rule written out on its own; and
// from its end a byte at a time, told to the program's CallerIdRule.
#pragma once
#include <cstdint>
#include <limits>
#include <string_view>

#include "platform/files.h"
#include "run/node_number.h"
#include "run/sysop_log_scan.h"

namespace vexo::support {

// Whether `line` (one line without its line end, already cut) holds
// "NUMBER: " or "(KEYBOARD)" wholly inside it, beginning at a position
// other than 41 to 65.
bool HoldsMarkOutsideWindow(std::string_view line);

// The rule one line at a time from the log's start: add every line,
// without its line end and cut, in order.
class LineScan {
 public:
  explicit LineScan(const NodeNumber& node) : node_(node) {}
  void Add(std::string_view line);
  LogScan result() const;

 private:
  NodeNumber node_;
  // The last line with a hit and the marks outside the window after it.
  LogScan hits_;
  // From the last logon line of the node.
  LogScan logon_;
  bool last_logon_of_node_ = false;
};

// Reads the log line by line from its start. A read failure is returned,
// never taken for the end of the log.
Result<LogScan> ScanForward(TextReader& log, const NodeNumber& node);

// The lines from the last to the first, each told to a CallerIdRule.
class BackwardLineScan {
 public:
  explicit BackwardLineScan(const NodeNumber& node) : node_(node) {}
  // Takes the line before the lines taken so far, without its line end
  // and cut; true once the lines before it cannot change the answer.
  bool Add(std::string_view line);
  LogScan result() const;

 private:
  NodeNumber node_;
  CallerIdRule rule_;
  // Each line taken is named one below the line after it.
  std::uint64_t next_line_ = std::numeric_limits<std::uint64_t>::max();
};

// The plain backward scan: the log's lines from its end, cut as the text
// reader cuts them, into a BackwardLineScan until it is settled. The same
// answer as ScanForward and ScanBackward, one byte at a time: the rule as
// a reader from the end reads it, which the fast scan must agree with.
Result<LogScan> ScanBackwardPlain(const RandomReader& log,
                                  const NodeNumber& node);

}  // namespace vexo::support
