// The rule of the sysop-log scan, a line at a time from either end of the
// log; the fast backward scan that finds the same answer is in
// scan_segments.cc, its vector filter in scan_filter.h.
#include "run/sysop_log_scan.h"

#include <vector>

#include "platform/ascii.h"

namespace vexo {
namespace {

bool MatchesAt(std::string_view line, std::size_t index,
               std::string_view mark) {
  return index <= line.size() && line.size() - index >= mark.size() &&
         SpellsMark(line.data() + index, mark);
}

}  // namespace

bool SpellsMark(const char* p, std::string_view mark) {
  for (std::size_t i = 0; i < mark.size(); ++i) {
    if (AsciiUpper(p[i]) != mark[i]) return false;
  }
  return true;
}

std::optional<std::string> LastHitInLine(std::string_view line) {
  // From the highest position down: the first match is the one that
  // counts. The two marks never match at one position.
  for (std::size_t index = kLastHitIndex + 1; index-- > kFirstHitIndex;) {
    if (MatchesAt(line, index, kKeyboardMark))
      return std::string(kLocalCallerId);
    if (MatchesAt(line, index, kNumberMark))
      return std::string(line.substr(index + kNumberMark.size()));
  }
  return std::nullopt;
}

namespace {

// Calls `mark(index, column, keyboard)` for each mark wholly in `line`,
// from its start, `column` counted as the board shows the line.
template <typename Mark>
void ForEachShownMark(std::string_view line, Mark mark) {
  std::size_t column = 1;
  for (std::size_t at = SkipColourCodes(line, 0); at < line.size();
       at = SkipColourCodes(line, at + 1), ++column) {
    if (MatchesAt(line, at, kKeyboardMark)) {
      mark(at, column, true);
    } else if (MatchesAt(line, at, kNumberMark)) {
      mark(at, column, false);
    }
  }
}

}  // namespace

LogScan ScanLogonLine(std::string_view line) {
  LogScan scan;
  scan.logon_of_node = true;
  ForEachShownMark(
      line, [&](std::size_t at, std::size_t column, bool keyboard) {
        if (column < kFirstHitPosition || column > kLastHitPosition) {
          scan.mark_outside_window = true;
          return;
        }
        // From the line's start: a later hit is at a higher column.
        scan.found = true;
        scan.raw = keyboard ? std::string(kLocalCallerId)
                            : std::string(line.substr(at + kNumberMark.size()));
      });
  return scan;
}

std::optional<std::size_t> LastMarkPosition(std::string_view line) {
  std::optional<std::size_t> last;
  ForEachShownMark(
      line, [&](std::size_t, std::size_t column, bool) { last = column; });
  return last;
}

bool HoldsMarkOutsideWindow(std::string_view line) {
  // Each mark by its telling byte, which few bytes of a log line are.
  const auto outside = [&](char tell, std::size_t back, std::string_view mark) {
    for (std::size_t at = line.find(tell, back); at != std::string_view::npos;
         at = line.find(tell, at + 1)) {
      const std::size_t index = at - back;
      if ((index < kFirstHitIndex || index > kLastHitIndex) &&
          MatchesAt(line, index, mark)) {
        return true;
      }
    }
    return false;
  };
  return outside(':', kColonAt, kNumberMark) ||
         outside(')', kBracketAt, kKeyboardMark);
}

LogonLine LogonLineOf(std::string_view line, const NodeNumber& node) {
  std::size_t at = SkipColourCodes(line, 0);
  if (!MatchesAt(line, at, kLogonMark)) return LogonLine::kNone;
  at += kLogonMark.size();
  std::size_t digits = at;
  while (digits < line.size() && IsDigit(line[digits])) ++digits;
  // The number must be followed by something in the line; a line end
  // ends the line where `line` runs on past it.
  if (digits == at || digits == line.size() || line[digits] == '\r' ||
      line[digits] == '\n') {
    return LogonLine::kNone;
  }
  if (!node.IsNumber()) return LogonLine::kThisNode;
  while (at < digits && line[at] == '0') ++at;
  return line.substr(at, digits - at) == node.digits() ? LogonLine::kThisNode
                                                       : LogonLine::kOtherNode;
}

void LineScan::Add(std::string_view line) {
  const LogonLine logon = LogonLineOf(line, node_);
  if (logon != LogonLine::kNone)
    last_logon_of_node_ = logon == LogonLine::kThisNode;
  if (logon == LogonLine::kThisNode) logon_ = ScanLogonLine(line);
  if (std::optional<std::string> hit = LastHitInLine(line)) {
    hits_.found = true;
    hits_.raw = std::move(*hit);
    hits_.mark_outside_window = false;
  } else if (!hits_.mark_outside_window && HoldsMarkOutsideWindow(line)) {
    hits_.mark_outside_window = true;
  }
}

LogScan LineScan::result() const {
  LogScan result = logon_.logon_of_node ? logon_ : hits_;
  result.last_logon_of_node = last_logon_of_node_;
  return result;
}

Result<LogScan> ScanForward(TextReader& log, const NodeNumber& node) {
  LineScan scan(node);
  // A read error is no end: the ReadLine meets it and fails the scan.
  while (!log.AtEnd()) {
    Result<std::string> line = log.ReadLine();
    if (!line) return line.failure();
    scan.Add(*line);
  }
  return scan.result();
}

bool BackwardLineScan::Add(std::string_view line) {
  if (settled_) return true;
  const LogonLine logon = LogonLineOf(line, node_);
  if (logon != LogonLine::kNone && !logon_seen_) {
    logon_seen_ = true;
    last_logon_of_node_ = logon == LogonLine::kThisNode;
  }
  if (logon == LogonLine::kThisNode) {
    // This call's logon line: nothing before it is this call's.
    logon_ = ScanLogonLine(line);
    settled_ = true;
    return true;
  }
  if (!hit_.found) {
    if (std::optional<std::string> hit = LastHitInLine(line)) {
      hit_.found = true;
      hit_.raw = std::move(*hit);
      hit_.mark_outside_window = outside_after_;
    } else if (HoldsMarkOutsideWindow(line)) {
      outside_after_ = true;
    }
  }
  return false;
}

LogScan BackwardLineScan::result() const {
  LogScan result = settled_ ? logon_ : hit_;
  if (!settled_ && !hit_.found) result.mark_outside_window = outside_after_;
  result.last_logon_of_node = last_logon_of_node_;
  return result;
}

Result<LogScan> ScanBackwardPlain(const RandomReader& log,
                                  const NodeNumber& node) {
  BackwardLineScan scan(node);
  // The current line's bytes from its end back, of which only the last
  // kMaxLineBytes (its start, the part the cut keeps) are kept.
  std::string reversed;
  bool ended = false;     // a line end stands after the current line
  bool after_lf = false;  // the byte after this one is an LF
  const auto line_done = [&] {
    if (reversed.size() > kMaxLineBytes)
      reversed.erase(0, reversed.size() - kMaxLineBytes);
    const std::string line(reversed.rbegin(), reversed.rend());
    reversed.clear();
    return scan.Add(line);
  };
  constexpr std::size_t kChunk = 64 << 10;
  std::vector<char> chunk(kChunk);
  for (std::uint64_t end = log.Size(); end > 0;) {
    const std::uint64_t start = end >= kChunk ? end - kChunk : 0;
    const std::size_t want = static_cast<std::size_t>(end - start);
    const Result<std::size_t> got = log.ReadAt(start, chunk.data(), want);
    if (!got) return got.failure();
    if (*got != want) return Failure{FailureKind::InputPastEnd};
    for (std::size_t i = want; i-- > 0;) {
      const char c = chunk[i];
      if (c == '\r' && after_lf) {
        after_lf = false;  // the CR of a CR LF
        continue;
      }
      after_lf = c == '\n';
      if (c == '\r' || c == '\n') {
        // The last piece of the log is a line only when it holds bytes.
        if ((ended || !reversed.empty()) && line_done()) return scan.result();
        ended = true;
        continue;
      }
      reversed += c;
      if (reversed.size() >= 2 * kMaxLineBytes)
        reversed.erase(0, reversed.size() - kMaxLineBytes);
    }
    end = start;
  }
  if (ended || !reversed.empty()) line_done();
  return scan.result();
}

}  // namespace vexo
