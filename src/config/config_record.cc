#include "config/config_record.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <limits>

#include "platform/ascii.h"

namespace vexo {
namespace {

struct TextField {
  ConfigString string;
  std::size_t offset, length;
};

using S = ConfigString;
constexpr TextField kTextFields[] = {
    {S::SysopLogPath, 8, 45},
    {S::MainPath, 53, 45},
    {S::MiscPath, 98, 45},
    {S::MenuPath, 143, 45},
    {S::DropFilePath, 188, 45},
    {S::CbvPath, 233, 45},
    {S::MessageInputName, 278, 8},
    {S::MessageOutputName, 286, 8},
    {S::OutputMenuName, 294, 8},
    {S::MainMenuName, 302, 8},
    {S::IgnoreListName, 310, 8},
    {S::OutOfAreaListName, 318, 8},
    {S::CbvBatchName, 326, 8},
    {S::NewUserAccess, 334, 10},
    {S::ValidatedSubscription, 344, 1},
    {S::AutoValidationPassword, 345, 10},
    {S::CbvCommandLine, 443, 23},
};
constexpr std::size_t kAreaCodeOffset = 0;
constexpr std::size_t kFirstToggleOffset = 355;

void PutDouble(std::string& bytes, std::size_t offset, double value) {
  std::uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  for (int i = 0; i < 8; ++i)
    bytes[offset + i] = static_cast<char>((bits >> (8 * i)) & 0xFF);
}

double GetDouble(std::string_view bytes, std::size_t offset) {
  std::uint64_t bits = 0;
  for (int i = 0; i < 8; ++i) {
    bits |= static_cast<std::uint64_t>(
                static_cast<unsigned char>(bytes[offset + i]))
            << (8 * i);
  }
  double value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

std::string WithoutTrailingBlanks(std::string_view s) {
  std::size_t end = s.size();
  while (end > 0 && s[end - 1] == ' ') --end;
  return std::string(s.substr(0, end));
}

std::int16_t ToggleFromDouble(double value) {
  if (!std::isfinite(value)) return 0;
  double rounded = std::nearbyint(value);  // halfway goes to even
  if (rounded < std::numeric_limits<std::int16_t>::min() ||
      rounded > std::numeric_limits<std::int16_t>::max()) {
    return 0;
  }
  return static_cast<std::int16_t>(rounded);
}

}  // namespace

bool IsDirectoryString(ConfigString string) {
  return std::find(std::begin(kDirectoryStrings), std::end(kDirectoryStrings),
                   string) != std::end(kDirectoryStrings);
}

std::string& ConfigRecord::String(ConfigString string) {
  return const_cast<std::string&>(
      static_cast<const ConfigRecord&>(*this).String(string));
}

const std::string& ConfigRecord::String(ConfigString string) const {
  switch (string) {
    case ConfigString::AreaCode:
      return AreaCode;
    case ConfigString::SysopLogPath:
      return SysopLogPath;
    case ConfigString::MainPath:
      return MainPath;
    case ConfigString::MiscPath:
      return MiscPath;
    case ConfigString::MenuPath:
      return MenuPath;
    case ConfigString::DropFilePath:
      return DropFilePath;
    case ConfigString::CbvPath:
      return CbvPath;
    case ConfigString::MessageInputName:
      return MessageInputName;
    case ConfigString::MessageOutputName:
      return MessageOutputName;
    case ConfigString::OutputMenuName:
      return OutputMenuName;
    case ConfigString::MainMenuName:
      return MainMenuName;
    case ConfigString::IgnoreListName:
      return IgnoreListName;
    case ConfigString::OutOfAreaListName:
      return OutOfAreaListName;
    case ConfigString::CbvBatchName:
      return CbvBatchName;
    case ConfigString::NewUserAccess:
      return NewUserAccess;
    case ConfigString::ValidatedSubscription:
      return ValidatedSubscription;
    case ConfigString::AutoValidationPassword:
      return AutoValidationPassword;
    case ConfigString::CbvCommandLine:
      return CbvCommandLine;
  }
  assert(false && "no such configuration string");
  return AreaCode;
}

void SetToggleDefaults(ConfigRecord& record) {
  constexpr std::int16_t kDefaults[kToggleCount] = {1, 1, 1, 4, 2, 2,
                                                    2, 1, 2, 2, 4};
  for (int i = 1; i <= kToggleCount; ++i) record.toggles[i] = kDefaults[i - 1];
}

std::string EncodeConfig(const ConfigRecord& record) {
  std::string bytes(kConfigFileSize, ' ');
  PutDouble(bytes, kAreaCodeOffset, AreaCodeNumber(record.AreaCode));
  for (const TextField& f : kTextFields) {
    std::string_view value = record.String(f.string);
    value = value.substr(0, f.length);
    bytes.replace(f.offset, value.size(), value);
  }
  for (int i = 1; i <= kToggleCount; ++i) {
    PutDouble(bytes, kFirstToggleOffset + 8 * (i - 1), record.toggles[i]);
  }
  return bytes;
}

ConfigRecord DecodeConfig(std::string_view stored) {
  // A short file: blanks for the missing text and zeros for the numbers.
  std::string bytes(stored.substr(0, kConfigFileSize));
  if (bytes.size() < kConfigFileSize) {
    std::string padded(kConfigFileSize, ' ');
    padded.replace(0, bytes.size(), bytes);
    auto zero_missing = [&](std::size_t offset) {
      for (std::size_t i = offset; i < offset + 8; ++i) {
        if (i >= bytes.size()) padded[i] = '\0';
      }
    };
    zero_missing(kAreaCodeOffset);
    for (int i = 0; i < kToggleCount; ++i)
      zero_missing(kFirstToggleOffset + 8 * i);
    bytes = std::move(padded);
  }
  ConfigRecord record;
  record.AreaCode = AreaCodeText(GetDouble(bytes, kAreaCodeOffset));
  for (const TextField& f : kTextFields) {
    record.String(f.string) = WithoutTrailingBlanks(
        std::string_view(bytes).substr(f.offset, f.length));
  }
  for (int i = 1; i <= kToggleCount; ++i) {
    record.toggles[i] =
        ToggleFromDouble(GetDouble(bytes, kFirstToggleOffset + 8 * (i - 1)));
  }
  return record;
}

std::string AreaCodeText(double number) {
  if (std::isnan(number)) return "NaN";
  if (std::isinf(number)) return number > 0 ? "Inf" : "-Inf";
  char text[64];
  if (number == std::trunc(number) && std::fabs(number) < 1e15) {
    std::snprintf(text, sizeof text, "%.0f", number == 0 ? 0.0 : number);
  } else {
    std::snprintf(text, sizeof text, "%.15g", number);
  }
  return text;
}

double AreaCodeNumber(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-'))
    negative = text[i++] == '-';
  auto digit = [&](std::size_t k) {
    return k < text.size() && AsciiDigit(text[k]);
  };
  if (!digit(i) && !(i < text.size() && text[i] == '.' && digit(i + 1)))
    return 0;
  std::size_t start = i;
  while (digit(i)) ++i;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (digit(i)) ++i;
  }
  // Only digits and one point are left, so strtod reads exactly them.
  double value =
      std::strtod(std::string(text.substr(start, i - start)).c_str(), nullptr);
  return negative ? -value : value;
}

std::string AsDirectory(std::string dir) {
  if (dir.empty() || (dir.back() != '\\' && dir.back() != '/')) dir += '\\';
  return dir;
}

void CompleteDirectories(ConfigRecord& record) {
  for (const ConfigString dir : kDirectoryStrings)
    record.String(dir) = AsDirectory(std::move(record.String(dir)));
}

}  // namespace vexo
