#include "run/number_lists.h"

#include <algorithm>
#include <cmath>

#include "platform/ascii.h"
#include "run/tokens.h"

namespace vexo {
namespace {

constexpr std::string_view kEndOfList = "END_OF_LIST";
constexpr std::size_t kRangeEntryLength = 7;
constexpr double kLargestValue = 1e9;

}  // namespace

int ListIntegerValue(std::string_view text) {
  std::string number;
  for (char c : text) {
    if (c != ' ') number += c;
  }
  std::size_t i = 0;
  bool negative = false;
  if (i < number.size() && (number[i] == '-' || number[i] == '+')) {
    negative = number[i++] == '-';
  }
  double value = 0, scale = 1;
  bool seen_point = false;
  for (; i < number.size(); ++i) {
    const char c = number[i];
    if (c == '.' && !seen_point) {
      seen_point = true;
    } else if (AsciiDigit(c) && !seen_point) {
      value = value * 10 + (c - '0');
    } else if (AsciiDigit(c)) {
      scale /= 10;
      value += (c - '0') * scale;
    } else {
      break;
    }
  }
  // Entries are a few characters; the bound only keeps a stray long text
  // inside the integer range.
  value = std::min(std::nearbyint(value), kLargestValue);  // halfway: even
  return static_cast<int>(negative ? -value : value);
}

std::string ExchangeText(int exchange) {
  std::string text = std::to_string(exchange);
  if (text.size() == 1) return "00" + text;
  if (text.size() == 2) return "0" + text;
  return text;
}

bool OutOfAreaEntryMatches(std::string_view entry,
                           std::string_view door_exchange) {
  if (entry.size() != kRangeEntryLength) return entry == door_exchange;
  const int low = ListIntegerValue(entry.substr(0, 3));
  const int high = ListIntegerValue(entry.substr(4, 3));
  for (int k = low; k <= high; ++k) {
    if (ExchangeText(k) == door_exchange) return true;
  }
  return false;
}

bool ReadList(const FileSystem& files, std::string_view dos_name, Unit unit,
              const std::function<bool(std::string_view)>& matches) {
  TextReader list = Must(files.OpenText(dos_name), unit, Op::Open);
  bool matched = false;
  while (!matched && !list.AtEnd()) {
    std::string line = Must(list.ReadLine(), unit, Op::Read);
    std::string_view entry = WithoutLeadingBlanks(line);
    // Comment lines at the end of a list end it like its last entry would:
    // a sysop's closing remark is not an error.
    bool ended = false;
    while (entry.starts_with(';')) {
      if (list.AtEnd()) {
        ended = true;
        break;
      }
      line = Must(list.ReadLine(), unit, Op::Read);
      entry = WithoutLeadingBlanks(line);
    }
    if (ended || AsciiUpper(entry) == kEndOfList) break;
    matched = matches(entry);
  }
  Must(list.Close(), unit, Op::Close);
  return matched;
}

}  // namespace vexo
