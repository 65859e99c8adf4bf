#include "core/stops.h"

#include <cstdio>

#include "config/config_record.h"
#include "core/activity_log.h"

namespace vexo {

std::string FatalStopLine(const FatalStop& stop) {
  char address[16];
  std::snprintf(address, sizeof address, "%04X:%04X",
                static_cast<unsigned>(stop.unit),
                static_cast<unsigned>(stop.op));
  std::string line(stop.failure.Description());
  line += " in line 0 of module VEXO     at address ";
  line += address;
  return line;
}

namespace {

// What the file of a unit is, in the words of the README's table.
std::string_view UnitFile(Unit unit) {
  switch (unit) {
    case Unit::Start:
    case Unit::DailyData:
      return "VEXO.DDF";
    case Unit::ActivityLog:
      return kActivityLogName;
    case Unit::Config:
      return kConfigFileName;
    case Unit::SysopLog:
      return "sysop log";
    case Unit::DropFile:
      return "drop file";
    case Unit::OutOfAreaList:
      return "out-of-area list";
    case Unit::IgnoreList:
      return "ignore list";
    case Unit::MessageInput:
      return "message input file";
    case Unit::DisplayFile:
      return "display file";
    case Unit::OutputMenu:
      return "output menu";
    case Unit::PasswordFile:
      return "VXPWD.ASC";
  }
  return "file";
}

}  // namespace

std::string PrintableLine(std::string_view line) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string shown;
  shown.reserve(line.size());
  for (const char c : line) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7F) {
      shown += c;
    } else {
      shown += "\\x";
      shown += kHex[byte >> 4];
      shown += kHex[byte & 0xF];
    }
  }
  return shown;
}

std::string CauseLine(const Failure& failure, std::string_view what) {
  std::string line(kStderrPrefix);
  line += failure.dos_name.empty() ? what : std::string_view(failure.dos_name);
  if (!failure.host_path.empty()) {
    line += " -> ";
    line += failure.host_path;
  }
  line += ": ";
  line += failure.reason.empty() ? failure.Description()
                                 : std::string_view(failure.reason);
  return line;
}

std::string CauseLine(const FatalStop& stop) {
  return CauseLine(stop.failure, UnitFile(stop.unit));
}

}  // namespace vexo
