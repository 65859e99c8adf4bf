// The rule of the sysop-log scan: what a line holds, and the answer from
// the lines told from the log's end; the fast backward scan that tells it
// is in scan_segments.cc, its vector filter in scan_filter.h.
#include "run/sysop_log_scan.h"

#include "platform/ascii.h"

namespace vexo {

bool SpellsMark(const char* p, std::string_view mark) {
  for (std::size_t i = 0; i < mark.size(); ++i) {
    if (AsciiUpper(p[i]) != mark[i]) return false;
  }
  return true;
}

bool MarkAt(std::string_view line, std::size_t index, std::string_view mark) {
  return index <= line.size() && line.size() - index >= mark.size() &&
         SpellsMark(line.data() + index, mark);
}

std::optional<std::string> LastHitInLine(std::string_view line) {
  // From the highest position down: the first match is the one that
  // counts. The two marks never match at one position.
  for (std::size_t index = kLastHitIndex + 1; index-- > kFirstHitIndex;) {
    if (MarkAt(line, index, kKeyboardMark)) return std::string(kLocalCallerId);
    if (MarkAt(line, index, kNumberMark))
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
    if (MarkAt(line, at, kKeyboardMark)) {
      mark(at, column, true);
    } else if (MarkAt(line, at, kNumberMark)) {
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

LogonLine LogonLineOf(std::string_view line, const NodeNumber& node) {
  std::size_t at = SkipColourCodes(line, 0);
  if (!MarkAt(line, at, kLogonMark)) return LogonLine::kNone;
  at += kLogonMark.size();
  std::size_t digits = at;
  while (digits < line.size() && AsciiDigit(line[digits])) ++digits;
  // The number must be followed by something in the line; a line end
  // ends the line where `line` runs on past it.
  if (digits == at || digits == line.size() || IsLineEnd(line[digits]))
    return LogonLine::kNone;
  if (!node.IsNumber()) return LogonLine::kThisNode;
  while (at < digits && line[at] == '0') ++at;
  return line.substr(at, digits - at) == node.digits() ? LogonLine::kThisNode
                                                       : LogonLine::kOtherNode;
}

void CallerIdRule::OtherLogon() {
  if (settled() || logon_) return;
  logon_ = true;
  last_logon_of_node_ = false;
}

void CallerIdRule::NodeLogon(std::string_view line) {
  if (settled()) return;
  if (!logon_) {
    logon_ = true;
    last_logon_of_node_ = true;
  }
  // This call's logon line: nothing before it is this call's.
  node_ = ScanLogonLine(line);
}

void CallerIdRule::Hit(std::uint64_t line, std::string raw) {
  if (settled() || hit_) return;
  hit_ = true;
  hit_line_ = line;
  raw_ = std::move(raw);
  // A mark outside the window in the hit's own line does not count.
  outside_after_hit_ = outside_ && outside_line_ > line;
}

void CallerIdRule::MarkOutside(std::uint64_t line) {
  if (settled() || hit_) return;
  if (!outside_ || line > outside_line_) outside_line_ = line;
  outside_ = true;
}

void CallerIdRule::Fail(const Failure& failure) {
  if (!settled()) failure_ = failure;
}

void CallerIdRule::Before(CallerIdRule&& earlier) {
  if (settled()) return;
  if (earlier.logon_ && !logon_) {
    logon_ = true;
    last_logon_of_node_ = earlier.last_logon_of_node_;
  }
  if (earlier.outside_) MarkOutside(earlier.outside_line_);
  if (earlier.hit_) Hit(earlier.hit_line_, std::move(earlier.raw_));
  if (earlier.node_) node_ = std::move(earlier.node_);
  if (earlier.failure_) Fail(*earlier.failure_);
}

Result<LogScan> CallerIdRule::Answer() && {
  if (node_) {
    node_->last_logon_of_node = last_logon_of_node_;
    return std::move(*node_);
  }
  if (failure_ && !(hit_ && !logon_)) return *failure_;
  LogScan answer;
  answer.found = hit_;
  answer.raw = std::move(raw_);
  answer.mark_outside_window = hit_ ? outside_after_hit_ : outside_;
  answer.last_logon_of_node = last_logon_of_node_;
  return answer;
}

}  // namespace vexo
