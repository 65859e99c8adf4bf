#include "app/check_drop_file.h"

#include <vector>

#include "run/drop_file.h"

namespace vexo {
namespace {

// The drop-file types a run has a reader for.
constexpr ToggleValue kDropFileTypes[] = {
    ToggleValue::Gap, ToggleValue::Spitfire, ToggleValue::Wildcat};
// Lines of a drop file read, as far as any layout reads them.
constexpr std::size_t kLinesOfAnyLayout = 64;

std::string DropFileSubject() {
  return SettingName(ConfigString::DropFilePath);
}

std::vector<std::string> DropFileLines(const FileSystem& files,
                                       const std::string& name) {
  std::vector<std::string> lines;
  Result<TextReader> in = files.OpenText(name);
  while (in && !in->AtEnd() && lines.size() < kLinesOfAnyLayout) {
    Result<std::string> line = in->ReadLine();
    if (!line) break;
    lines.push_back(std::move(*line));
  }
  return lines;
}

// The drop-file type whose layout `lines` fit: a node that is a number
// and a telephone number in a form a run compares.
std::optional<ToggleValue> FittingLayout(
    const std::vector<std::string>& lines) {
  for (ToggleValue type : kDropFileTypes) {
    const DropFileValues values = DropFileValuesIn(
        lines, *DropFileLayoutFor(static_cast<std::int16_t>(type)));
    if (values.node.IsNumber() && HasCallerNumberForm(values.door_phone))
      return type;
  }
  return std::nullopt;
}

// The drop file `name` could not be read. Before the node's first call
// the board has not written it yet: the node is the one /NODE=<n> names.
CheckedNode WithoutDropFile(const CheckScope& scope, const std::string& name,
                            const std::string& file_name,
                            const Failure& failure,
                            const std::optional<std::string>& node_option) {
  const std::string subject = DropFileSubject();
  const std::string where = Where(scope.files, name);
  const Result<HostEntry> entry = scope.files.Entry(name);
  if (failure.kind == FailureKind::FileNotFound && entry &&
      entry->link_target.empty()) {
    scope.report.Line(Finding::Note, subject, where,
                      "not there yet: the board writes it when the door runs");
  } else {
    scope.report.Line(Finding::Problem, subject, where, FailureText(failure),
                      "the board writes " + file_name +
                          " into the node's door path when a door of that "
                          "type runs: start the logon batch with its door "
                          "code");
  }
  CheckedNode node;
  if (node_option) {
    node = {CheckedNode::From::Option, *node_option, NodeNumberIn(*node_option),
            "/CHECK", ""};
  }
  node.unwritten_drop_file = name;
  return node;
}

void CheckNodeLine(const CheckScope& scope, const DropFileValues& values,
                   const DropFileLayout& layout, const std::string& name,
                   const std::string& where) {
  const std::int16_t type = scope.config.At(Toggle::DropFileType);
  const std::string file_name(layout.file_name);
  const std::string type_name = ValueName(type);
  const std::optional<std::string> number = NodeNumberIn(values.node.text());
  if (number) {
    scope.report.Line(
        Finding::Ok, DropFileSubject(), where,
        type_name + ": node " + *number + ", " + Quoted(values.caller_name));
    return;
  }
  std::string advice = "start the logon batch with the door code of " +
                       file_name +
                       ", or set Drop file type to the file the door writes";
  const std::optional<ToggleValue> fits =
      FittingLayout(DropFileLines(scope.files, name));
  if (fits && static_cast<std::int16_t>(*fits) != type) {
    advice = "it holds the lines of another drop file, " +
             ValueName(static_cast<std::int16_t>(*fits)) + ", saved as " +
             file_name + ": " + advice;
  }
  scope.report.Line(Finding::Problem, DropFileSubject(), where,
                    "the node number (line " +
                        std::to_string(layout.node_line) + " of " + type_name +
                        ") is " + Quoted(values.node.text()) +
                        ", not a number: a run takes every node's logon line "
                        "for this caller's",
                    advice);
}

void CheckDoorPhone(const CheckScope& scope, const DropFileValues& values,
                    const DropFileLayout& layout, const std::string& where) {
  // The number as the file holds it: a run puts the hyphen in.
  std::string read = values.door_phone;
  if (!values.door_exchange.empty()) read[3] = ' ';
  const std::string phone = "the telephone number (line " +
                            std::to_string(layout.phone_line) + ") " +
                            Quoted(read);
  if (HasCallerNumberForm(values.door_phone)) {
    scope.report.Line(Finding::Ok, DropFileSubject(), where,
                      phone + (values.door_exchange.empty()
                                   ? ", compared as it stands"
                                   : ", compared as " + values.door_phone));
  } else {
    scope.report.Line(
        Finding::Warning, DropFileSubject(), where,
        phone +
            " is neither AAA EEE-NNNN nor AAA-EEE-NNNN: no caller "
            "ID ever equals it",
        "check the drop file type, and the number the caller gave");
  }
}

}  // namespace

std::optional<std::string> NodeNumberIn(std::string_view text) {
  const NodeNumber node{std::string(text)};
  if (!node.IsNumber()) return std::nullopt;
  return node.digits().empty() ? "0" : node.digits();
}

CheckedNode CheckDropFile(const CheckScope& scope,
                          const std::optional<std::string>& node_option) {
  const std::string subject = DropFileSubject();
  const ConfigRecord& config = scope.config;
  const std::int16_t type = config.At(Toggle::DropFileType);
  const std::optional<DropFileLayout> layout = DropFileLayoutFor(type);
  if (!layout) {
    scope.report.Line(Finding::Warning, subject, config.DropFilePath,
                      "Drop file type " + ValueName(type) +
                          " reads no drop file: no node, name or number of "
                          "the caller",
                      "choose the drop file the logon door writes");
    return {CheckedNode::From::DropFile, "", std::nullopt, subject,
            config.DropFilePath};
  }
  const std::string file_name(layout->file_name);
  const std::string name = DropFileName(config, *layout);
  const std::string where = Where(scope.files, name);
  DropFileValues values;
  if (const std::optional<FatalStop> stop =
          StopOfStep([&] { values = ReadDropFile(scope.aside); })) {
    return WithoutDropFile(scope, name, file_name, stop->failure, node_option);
  }
  CheckNodeLine(scope, values, *layout, name, where);
  const std::optional<std::string> number = NodeNumberIn(values.node.text());
  if (node_option && NodeNumberIn(*node_option) != number) {
    scope.report.Line(Finding::Warning, subject, where,
                      "it says node " +
                          (number ? *number : Quoted(values.node.text())) +
                          ", not " + *node_option +
                          " as /NODE= says: a run takes the drop file's, and "
                          "so do these checks",
                      "leave /NODE= out once the board has written the drop "
                      "file");
  }
  CheckDoorPhone(scope, values, *layout, where);
  return {CheckedNode::From::DropFile, values.node.text(), number, subject,
          where};
}

}  // namespace vexo
