#include "run/drop_file.h"

#include <algorithm>
#include <string>
#include <vector>

#include "config/config_record.h"
#include "core/stops.h"
#include "platform/ascii.h"

namespace vexo {
namespace {

constexpr std::string_view kReadingProgress = "Reading Drop file.  Type: ";

}  // namespace

std::optional<DropFileLayout> DropFileLayoutFor(std::int16_t type) {
  switch (static_cast<ToggleValue>(type)) {
    case ToggleValue::Gap:
      return DropFileLayout{"DOOR.SYS", "GAP", 10, 12, 4};
    case ToggleValue::Spitfire:
      return DropFileLayout{"SFDOORS.DAT", "Spitfire", 2, 31, 24};
    case ToggleValue::Wildcat:
      return DropFileLayout{"CALLINFO.BBS", "Wildcat", 1, 17, 35};
    default:
      return std::nullopt;
  }
}

void RewriteDoorPhone(DropFileValues& values) {
  std::string& phone = values.door_phone;
  if (phone.size() < 4 || phone[3] != ' ') return;
  values.door_exchange = phone.substr(4, 3);
  phone = phone.substr(0, 3) + "-" + values.door_exchange + "-" +
          phone.substr(phone.size() - 4);
}

bool HasCallerNumberForm(std::string_view phone) {
  if (phone.size() != 12) return false;
  for (std::size_t i = 0; i < phone.size(); ++i) {
    const bool hyphen = i == 3 || i == 7;
    if (hyphen != (phone[i] == '-')) return false;
    if (!hyphen && !AsciiDigit(phone[i])) return false;
  }
  return true;
}

std::string DropFileName(const ConfigRecord& config,
                         const DropFileLayout& layout) {
  return config.DropFilePath + std::string(layout.file_name);
}

DropFileValues DropFileValuesIn(std::span<const std::string> lines,
                                const DropFileLayout& layout) {
  const auto at = [&](int number) {
    const auto index = static_cast<std::size_t>(number - 1);
    return index < lines.size() ? lines[index] : std::string();
  };
  DropFileValues values{.caller_name = at(layout.name_line),
                        .door_phone = at(layout.phone_line),
                        .node = NodeNumber(at(layout.node_line))};
  RewriteDoorPhone(values);
  return values;
}

DropFileValues ReadDropFile(Session& session) {
  DropFileValues values;
  const std::int16_t type = session.config.At(Toggle::DropFileType);
  const std::optional<DropFileLayout> layout = DropFileLayoutFor(type);
  if (!layout) {
    // None names no drop file; a record saved elsewhere may also name a
    // board whose drop file this program cannot read. Either way the run
    // goes on without the caller's values rather than stopping the logon.
    if (type != static_cast<std::int16_t>(ToggleValue::None)) {
      session.Log(kNoDropFileReader);
    }
    return values;
  }
  session.Progress(std::string(kReadingProgress) +
                   std::string(layout->file_name));
  TextReader file =
      Must(session.host.files.OpenText(DropFileName(session.config, *layout)),
           Unit::DropFile, Op::Open);
  // Only the lines up to the layout's last are kept, but the file is read
  // to its end: a read error anywhere stops the run.
  const auto kept = static_cast<std::size_t>(
      std::max({layout->name_line, layout->phone_line, layout->node_line}));
  std::vector<std::string> lines;
  while (!file.AtEnd()) {
    std::string line = Must(file.ReadLine(), Unit::DropFile, Op::Read);
    if (lines.size() < kept) lines.push_back(std::move(line));
  }
  Must(file.Close(), Unit::DropFile, Op::Close);
  values = DropFileValuesIn(lines, *layout);
  if (!values.node.IsNumber()) {
    // Most often another package's file saved under this name: the sysop
    // log named from it is then not found, and that stop alone would not
    // point at the drop file.
    Failure not_a_number{FailureKind::BadFileName};
    not_a_number.reason = "line " + std::to_string(layout->node_line) +
                          ", the node number of a " +
                          std::string(layout->board) + " drop file, is \"" +
                          values.node.text() + "\", not a number";
    session.WarningLine(CauseLine(file.Named(not_a_number), "drop file"));
  }
  return values;
}

}  // namespace vexo
