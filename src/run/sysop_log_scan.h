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

// Whether `mark` (upper case) stands wholly in `line` from `index` on, a-z
// in either case.
bool MarkAt(std::string_view line, std::size_t index, std::string_view mark);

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

// How ScanBackward (scan_segments.cc) reads. The defaults suit logs of any
// size; tests make the sizes small to put the boundaries everywhere.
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

// The rule, told what the log's lines hold from its last line to its
// first: the first logon line of the node told is this call's and settles
// the answer; until then the first line with a hit told is the log's
// last, which is the answer of a log without the node's logon line.
// A line is named by where it starts in the log, so that parts of the log
// told to rules of their own (segments on threads) give the same answer
// put together: a line told in two parts is one line.
class CallerIdRule {
 public:
  // A logon line of another node.
  void OtherLogon();
  // This call's logon line, without its line end and cut: it settles the
  // answer, as ScanLogonLine reads the line.
  void NodeLogon(std::string_view line);
  // The hit of the line starting at `line` (the highest in it), and the
  // caller-ID text it gives, as LastHitInLine tells them.
  void Hit(std::uint64_t line, std::string raw);
  // A mark outside the window in the line starting at `line`.
  void MarkOutside(std::uint64_t line);
  // A failure met reading the lines before those told: it settles the
  // answer (see Answer).
  void Fail(const Failure& failure);
  // What `earlier` was told of the lines before every line told here.
  void Before(CallerIdRule&& earlier);

  // Whether the lines before those told can change the answer.
  bool settled() const { return node_.has_value() || failure_.has_value(); }
  // Whether a hit has been told: before its line only a logon line of the
  // node can change the answer.
  bool has_hit() const { return hit_; }
  // Whether a mark outside the window has been told, with no hit before
  // it: from then on only hits and logon lines change the answer.
  bool has_mark_outside() const { return outside_; }

  // The answer; a failure told is the answer too, unless it came below
  // the last hit with no logon line of any node told: then the log is
  // taken for one without logon lines, and the hit gives the text.
  Result<LogScan> Answer() &&;

 private:
  bool logon_ = false;  // a logon line of any node told
  bool last_logon_of_node_ = false;
  std::optional<LogScan> node_;
  std::optional<Failure> failure_;
  bool hit_ = false;
  std::uint64_t hit_line_ = 0;
  std::string raw_;
  bool outside_after_hit_ = false;
  // The highest line with a mark outside the window told before the hit.
  bool outside_ = false;
  std::uint64_t outside_line_ = 0;
};

// The log read from its end in chunks, segments of it on several threads,
// stopping at the last logon line of the node; a log without one is read
// whole, as one could stand anywhere before the last hit. The answer is
// CallerIdRule's, told every line of the log from the last.
// Every byte is read at most once, but for a cut line's worth on either
// side of each chunk, read again for the line that runs across its edge;
// memory stays within a chunk and two cut lines a thread, whatever the log
// holds. A log that turns out shorter than its size said (cut short while read)
// fails with "Input past end of file". Where such a failure, or a read failure,
// comes below the last line with a hit and no logon line of any node stands
// above it, the log is taken for one without logon lines: the hit gives the
// text.
Result<LogScan> ScanBackward(const RandomReader& log, const NodeNumber& node,
                             const ScanOptions& options = {});

}  // namespace vexo
