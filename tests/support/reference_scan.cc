#include "support/reference_scan.h"

#include <optional>
#include <string>
#include <vector>

namespace vexo::support {

bool HoldsMarkOutsideWindow(std::string_view line) {
  // Each mark by its telling byte, which few bytes of a log line are.
  const auto outside = [&](std::size_t back, std::string_view mark) {
    for (std::size_t at = line.find(mark[back], back);
         at != std::string_view::npos; at = line.find(mark[back], at + 1)) {
      const std::size_t index = at - back;
      if ((index < kFirstHitIndex || index > kLastHitIndex) &&
          MarkAt(line, index, mark)) {
        return true;
      }
    }
    return false;
  };
  return outside(kColonAt, kNumberMark) || outside(kBracketAt, kKeyboardMark);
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
  if (rule_.settled()) return true;
  const std::uint64_t at = next_line_--;
  switch (LogonLineOf(line, node_)) {
    case LogonLine::kThisNode:
      rule_.NodeLogon(line);
      return true;
    case LogonLine::kOtherNode:
      rule_.OtherLogon();
      break;
    case LogonLine::kNone:
      break;
  }
  if (!rule_.has_hit()) {
    if (std::optional<std::string> hit = LastHitInLine(line)) {
      rule_.Hit(at, std::move(*hit));
    } else if (HoldsMarkOutsideWindow(line)) {
      rule_.MarkOutside(at);
    }
  }
  return false;
}

LogScan BackwardLineScan::result() const {
  // Told no failure, the rule's answer is always a scan.
  CallerIdRule rule = rule_;
  return *std::move(rule).Answer();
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
      if (IsLineEnd(c)) {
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

}  // namespace vexo::support
