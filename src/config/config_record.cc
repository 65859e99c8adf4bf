#include "config/config_record.h"

#include <cassert>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace vexo {
namespace {

struct TextField {
  int index;
  std::size_t offset, length;
};

constexpr TextField kTextFields[] = {
    {2, 8, 45},    {3, 53, 45},   {4, 98, 45},  {5, 143, 45},  {6, 188, 45},
    {7, 233, 45},  {8, 278, 8},   {9, 286, 8},  {10, 294, 8},  {11, 302, 8},
    {12, 310, 8},  {13, 318, 8},  {14, 326, 8}, {15, 334, 10}, {16, 344, 1},
    {17, 345, 10}, {18, 443, 23},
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

std::string& ConfigRecord::String(int index) {
  return const_cast<std::string&>(
      static_cast<const ConfigRecord&>(*this).String(index));
}

const std::string& ConfigRecord::String(int index) const {
  switch (index) {
    case 1:
      return AreaCode;
    case 2:
      return SysopLogPath;
    case 3:
      return MainPath;
    case 4:
      return MiscPath;
    case 5:
      return MenuPath;
    case 6:
      return DropFilePath;
    case 7:
      return CbvPath;
    case 8:
      return MessageInputName;
    case 9:
      return MessageOutputName;
    case 10:
      return OutputMenuName;
    case 11:
      return MainMenuName;
    case 12:
      return IgnoreListName;
    case 13:
      return OutOfAreaListName;
    case 14:
      return CbvBatchName;
    case 15:
      return NewUserAccess;
    case 16:
      return ValidatedSubscription;
    case 17:
      return AutoValidationPassword;
    case 18:
      return CbvCommandLine;
  }
  assert(false && "configuration string index outside 1-18");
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
    std::string_view value = record.String(f.index);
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
    record.String(f.index) = WithoutTrailingBlanks(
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
    return k < text.size() && text[k] >= '0' && text[k] <= '9';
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
  for (int i = 2; i <= 7; ++i) {
    record.String(i) = AsDirectory(std::move(record.String(i)));
  }
}

}  // namespace vexo
