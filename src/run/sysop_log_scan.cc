// The rule of the sysop-log scan, a line at a time; the backward scan that
// finds the same answer from the log's end is in scan_segments.cc.
#include "run/sysop_log_scan.h"

#include <algorithm>

#include "platform/ascii.h"

namespace vexo {
namespace {

constexpr std::string_view kLogonMark = "LOGON NODE ";
constexpr std::string_view kLocal = "Local";

// Offsets within a line of the first and last place a hit may begin.
constexpr std::size_t kFirstHitIndex = kFirstHitPosition - 1;
constexpr std::size_t kLastHitIndex = kLastHitPosition - 1;

// The last telling byte of each mark: the colon of "NUMBER: " and the
// bracket of "(KEYBOARD)".
constexpr std::size_t kColonAt = 6;
constexpr std::size_t kBracketAt = 9;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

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
    if (MatchesAt(line, index, kKeyboardMark)) return std::string(kLocal);
    if (MatchesAt(line, index, kNumberMark))
      return std::string(line.substr(index + kNumberMark.size()));
  }
  return std::nullopt;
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

LogonNode::LogonNode(std::string_view node) {
  for (const char c : node) {
    if (c == ' ') continue;
    if (!IsDigit(c)) any_ = true;
    if (c != '0' || !digits_.empty()) digits_ += c;
  }
  any_ = any_ || std::all_of(node.begin(), node.end(),
                             [](char c) { return c == ' '; });
}

LogonLine LogonNode::Of(std::string_view line) const {
  std::size_t at = 0;
  while (line.size() - at >= 2 && line[at] == '^' && IsDigit(line[at + 1]))
    at += 2;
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
  if (any_) return LogonLine::kThisNode;
  while (at < digits && line[at] == '0') ++at;
  return line.substr(at, digits - at) == digits_ ? LogonLine::kThisNode
                                                 : LogonLine::kOtherNode;
}

void LineScan::Add(std::string_view line) {
  const LogonLine logon = node_.Of(line);
  if (logon != LogonLine::kNone)
    last_logon_of_node_ = logon == LogonLine::kThisNode;
  if (logon == LogonLine::kThisNode) {
    logon_ = {};
    logon_.logon_of_node = true;
    if (std::optional<std::string> hit = LastHitInLine(line)) {
      logon_.found = true;
      logon_.raw = std::move(*hit);
    }
    logon_.mark_outside_window = HoldsMarkOutsideWindow(line);
  }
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

Result<LogScan> ScanForward(TextReader& log, std::string_view node) {
  LineScan scan(node);
  // A read error is no end: the ReadLine meets it and fails the scan.
  while (!log.AtEnd()) {
    Result<std::string> line = log.ReadLine();
    if (!line) return line.failure();
    scan.Add(*line);
  }
  return scan.result();
}

}  // namespace vexo
