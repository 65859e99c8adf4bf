// src/run/sysop_log_scan.h: the caller-ID line of a sysop log. Bytes in, the
// caller-ID text out: no session, no log lines, no fatal stop.
//
// A line of the log ends at CR LF, CR alone or LF alone and counts only its
// first kMaxLineBytes bytes, as the text reader hands lines out. A hit is
// "NUMBER: " or "(KEYBOARD)" (a-z matching their upper case) beginning at
// character position 41 to 65 of a line; in a line the hit at the highest
// position counts.
//
// The board starts the lines of each call with a logon line: after any of
// its colour codes ("^" and a digit), "Logon node " (either case) and the
// node number, then a character that is no digit. When the log holds a
// logon line of the run's node, the last one is this call's, and the
// caller-ID text comes from that line alone (ScanLogonLine): the lines
// before it are earlier calls', the lines after it other nodes' calls
// merged in. In that line a mark's position is its column as the board
// shows the line, its colour codes taking none. A log without one (an
// older layout, a log made by hand) gives the text of its last line with a
// hit, by byte positions.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/files.h"
#include "run/node_number.h"
#include "run/scan_geometry.h"

namespace vexo {

// Whether the bytes at `p` spell `mark` (upper case), a-z in either case.
bool SpellsMark(const char* p, std::string_view mark);

// What a scan of a sysop log found.
struct LogScan {
  // Whether a line holds a hit, and the caller-ID text of the last one:
  // what follows "NUMBER: " to the end of the (cut) line, or "Local" for
  // "(KEYBOARD)". Empty when no line has one.
  bool found = false;
  std::string raw;
  // Whether a line after the line of the last hit (any line, when no line
  // has one) holds "NUMBER: " or "(KEYBOARD)" wholly within its cut but
  // beginning outside positions 41 to 65: a log whose caller-ID lines stand
  // where no hit is looked for, as colour codes left in it put them.
  bool mark_outside_window = false;
  // Whether the log holds a logon line of the node; then the three above
  // come from the last one alone, and the mark outside the window is one
  // in that line.
  bool logon_of_node = false;
  // Whether the log's last logon line of any node is one of the node.
  bool last_logon_of_node = false;
};

// Which node's logon line a line is.
enum class LogonLine { kNone, kOtherNode, kThisNode };

// Which node's logon line `line` is, for a scan on `node`: its number is
// compared as a number (leading zeros do not matter, however long); for a
// node that is not a number every node's logon line is one of this node.
// `line` already cut, without its line end or running on past it (the
// line then ends at its first CR or LF).
LogonLine LogonLineOf(std::string_view line, const NodeNumber& node);

// How ScanBackward reads. The defaults suit logs of any size; tests make
// the sizes small to put the boundaries everywhere.
struct ScanOptions {
  // Bytes read at a time on the caller's thread (helpers read at most
  // 1 MiB). Whole multiples of 4096 keep every read on page boundaries.
  std::size_t chunk_bytes = 4 << 20;
  // Bytes of the log a thread takes at a time, claimed from the end.
  std::uint64_t segment_bytes = 8 << 20;
  // Threads at most, the caller's included; more than 8 are never used.
  unsigned threads = 1;
  // Bytes at the log's end scanned on the caller's thread alone before any
  // other thread starts: a hit near the end starts none.
  std::uint64_t thread_threshold = 32 << 20;
  // 32 bytes a step where the processor has AVX2; false keeps to the
  // 16-byte SSE2 steps every x86-64 processor has.
  bool use_avx2 = true;
};

// The caller-ID text of the last hit (highest position) in `line`, one
// line without its line end and already cut. nullopt: no hit.
std::optional<std::string> LastHitInLine(std::string_view line);

// Whether `line` (as above) holds "NUMBER: " or "(KEYBOARD)" wholly inside
// it, beginning at a position other than 41 to 65.
bool HoldsMarkOutsideWindow(std::string_view line);

// This call's logon line `line` (as above) read with its marks where the
// board shows them: a mark's position is its column with every colour
// code before it taking none, so the codes kept in the log move no mark.
// The hit at the highest column from 41 to 65 gives the caller-ID text,
// what follows "NUMBER: " taken as it stands, codes and all; a mark in
// another column is one outside the window. logon_of_node is set; what
// the log holds besides is not.
LogScan ScanLogonLine(std::string_view line);

// Where "NUMBER: " or "(KEYBOARD)" begins in the logon line `line` (as
// above), wholly inside it, at any column: the last of them, its column
// as ScanLogonLine counts it. nullopt: neither stands in the line.
std::optional<std::size_t> LastMarkPosition(std::string_view line);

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

// The same rule read from the log's end: the lines from the last to the
// first. The first logon line of the node met is this call's and settles
// the answer; until then the first line with a hit met is the log's last,
// which is the answer of a log without the node's logon line.
class BackwardLineScan {
 public:
  explicit BackwardLineScan(const NodeNumber& node) : node_(node) {}
  // Takes the line before the lines taken so far, without its line end
  // and cut; true once the lines before it cannot change the answer.
  bool Add(std::string_view line);
  LogScan result() const;

 private:
  NodeNumber node_;
  bool settled_ = false;
  bool logon_seen_ = false;
  bool last_logon_of_node_ = false;
  // From the node's last logon line, once settled.
  LogScan logon_;
  // The log's last line with a hit, once met.
  LogScan hit_;
  // A mark outside the window in a line after the last hit (in any line
  // taken, while none has a hit).
  bool outside_after_ = false;
};

// The plain backward scan: the log's lines from its end, cut as the text
// reader cuts them, into a BackwardLineScan until it is settled. The same
// answer as ScanForward and ScanBackward, one byte at a time: the rule as
// a reader from the end reads it, which the fast scan must agree with.
Result<LogScan> ScanBackwardPlain(const RandomReader& log,
                                  const NodeNumber& node);

// The same result as ScanForward (scan_segments.cc), found by reading the
// log from its end in chunks and stopping at the last logon line of the
// node; a log without one is read whole, as one could stand anywhere
// before the last hit.
// Every byte is read at most once; memory stays within a chunk and two cut
// lines a thread, whatever the log holds. A log that turns out shorter
// than its size said (cut short while read) fails with "Input past end of
// file". Where such a failure, or a read failure, comes below the last
// line with a hit and no logon line of any node stands above it, the log
// is taken for one without logon lines: the hit gives the text.
Result<LogScan> ScanBackward(const RandomReader& log, const NodeNumber& node,
                             const ScanOptions& options = {});

}  // namespace vexo
