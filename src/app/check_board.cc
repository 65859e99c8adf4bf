#include "app/check_board.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "platform/ascii.h"
#include "run/drop_file.h"
#include "run/message_input.h"
#include "run/message_type.h"
#include "run/number_lists.h"
#include "run/output_menu.h"
#include "run/tokens.h"

namespace vexo {
namespace {

bool EndsInSeparator(std::string_view dir) {
  return !dir.empty() && (dir.back() == '\\' || dir.back() == '/');
}

void CheckDirectory(const CheckScope& scope, ConfigString setting, bool used,
                    bool written) {
  Report& report = scope.report;
  const std::string& dir = scope.config.String(setting);
  const std::string subject = SettingName(setting);
  const Finding bad = used ? Finding::Problem : Finding::Warning;
  const std::string where = Where(scope.files, dir);
  if (!EndsInSeparator(dir)) {
    report.Line(bad, subject, where,
                "does not end in a backslash: a run puts the file name "
                "right after it",
                "save it again with vexo /CONFIG, which adds it");
    return;
  }
  Result<HostEntry> entry = scope.files.Entry(dir);
  if (!entry) {
    report.Line(bad, subject, where, FailureText(entry.failure()),
                "map the drive with VEXO_DRIVE_<letter>, as the emulator "
                "maps it, and name a directory that is there");
    return;
  }
  if (entry->kind != HostEntry::Kind::Directory) {
    report.Line(bad, subject, where,
                entry->kind == HostEntry::Kind::Missing
                    ? Missing(*entry, "no such directory")
                    : "not a directory",
                "name the board's directory on the path screen of vexo "
                "/CONFIG");
    return;
  }
  if (written && !entry->writable) {
    report.Line(bad, subject, where,
                "the directory does not let VEXO make files in it: a run "
                "stops on the first file it writes there",
                "let the user the board runs as write in it");
    return;
  }
  report.Line(Finding::Ok, subject, where,
              written ? "a directory VEXO may write in" : "a directory");
}

// A section of the message input file that some caller can be shown.
struct Section {
  std::string_view header;
  HeaderStart start;
  std::string_view who;  // whom it is shown to, or what it makes
  // A run stops on a section without its end line; the password file's
  // takes the rest of the file.
  bool end_needed;
};

// The sections some caller can be shown, in the report's order.
std::vector<Section> Sections(const RunBranches& b) {
  constexpr HeaderStart kFirst = HeaderStart::FirstByte;
  const struct {
    bool shown;
    Section section;
  } all[] = {
      {true,
       {kAvoidNone, kFirst, "local logons and callers whose numbers agree",
        true}},
      {b.private_refused,
       {kAvoidPvt, kFirst, "private callers, not accepted", true}},
      {b.out_of_area_refused,
       {kAvoidOoa, kFirst, "out-of-area callers, not accepted", true}},
      {b.verify, {kDoesNotMatch, kFirst, "callers whose numbers differ", true}},
      {b.out_of_area_list,
       {kNotOoa, kFirst, "out-of-area callers off the list", true}},
      {b.ignore_list, {kIgnore, kFirst, "callers on the ignore list", true}},
      {b.validation,
       {kAutoPwdHeader, HeaderStart::AfterBlanks,
        "the password file of validated callers", false}},
  };
  std::vector<Section> sections;
  for (const auto& s : all)
    if (s.shown) sections.push_back(s.section);
  return sections;
}

// The first header line is the section a run copies, up to the first end
// line after it.
void CheckSection(const CheckScope& scope,
                  const std::vector<std::string>& lines, const Section& s,
                  const std::string& where) {
  Report& report = scope.report;
  const std::string subject = SettingName(ConfigString::MessageInputName);
  const std::string section =
      std::string(s.header) + " (" + std::string(s.who) + ")";
  const auto at =
      std::find_if(lines.begin(), lines.end(), [&](const std::string& line) {
        return IsSectionHeader(line, s.header, s.start);
      });
  if (at == lines.end()) {
    report.Line(Finding::Problem, subject, where,
                "no section " + section + ": such a caller gets no menu",
                "add it, ended by " + std::string(kEndMessage));
    return;
  }
  const auto end = std::find_if(at + 1, lines.end(), [](const auto& l) {
    return IsSectionEnd(WithoutLeadingBlanks(l));
  });
  const std::string line_no = std::to_string(at - lines.begin() + 1);
  if (!s.end_needed && at + 1 == lines.end()) {
    // The password file is copied from the line after the header: with
    // none, the run stops there, however the rest may go.
    report.Line(Finding::Problem, subject, where,
                section + " at line " + line_no +
                    " is the file's last line: a run stops on it",
                "put the password file's lines after it, ended by " +
                    std::string(kEndMessage));
    return;
  }
  if (end == lines.end()) {
    report.Line(s.end_needed ? Finding::Problem : Finding::Warning, subject,
                where,
                section + " at line " + line_no + " has no " +
                    std::string(kEndMessage) + " line" +
                    (s.end_needed ? ": a run stops on it"
                                  : ": the rest of the file goes with it"),
                "end it with a line " + std::string(kEndMessage));
    return;
  }
  report.Line(Finding::Ok, subject, where,
              section + ", lines " + line_no + " to " +
                  std::to_string(end - lines.begin() + 1));
}

void CheckList(const CheckScope& scope, ConfigString setting,
               const std::string& name, Unit unit) {
  const std::string where = Where(scope.files, name);
  const std::string subject = SettingName(setting);
  if (const std::optional<FatalStop> stop = StopOfStep([&] {
        (void)ReadList(scope.files, name, unit,
                       [](std::string_view) { return false; });
      })) {
    scope.report.Line(Finding::Problem, subject, where,
                      FailureText(stop->failure),
                      "a run stops on it; put the list there, or switch it "
                      "off on the toggles screen");
    return;
  }
  scope.report.Line(Finding::Ok, subject, where, "readable");
}

}  // namespace

void CheckDirectories(const CheckScope& scope) {
  const bool drop_file =
      DropFileLayoutFor(scope.config.At(Toggle::DropFileType)).has_value();
  for (const ConfigString dir : kDirectoryStrings) {
    // Where a run never looks, a wrong directory is only a warning.
    const bool used =
        (dir != ConfigString::DropFilePath || drop_file) &&
        (dir != ConfigString::CbvPath || scope.branches.call_back);
    const bool written =
        dir == ConfigString::MiscPath || dir == ConfigString::MenuPath;
    CheckDirectory(scope, dir, used, written);
  }
}

void CheckMessageInput(const CheckScope& scope) {
  const std::string where = Where(scope.files, MessageInputName(scope.aside));
  std::vector<std::string> lines;
  if (const std::optional<FatalStop> stop = StopOfStep([&] {
        MessageInput in(scope.aside);
        while (!in.AtEnd()) lines.push_back(in.ReadLine());
      })) {
    scope.report.Line(Finding::Problem,
                      SettingName(ConfigString::MessageInputName), where,
                      FailureText(stop->failure),
                      "a run stops on it; put the templates there");
    return;
  }
  for (const Section& section : Sections(scope.branches))
    CheckSection(scope, lines, section, where);
}

void CheckLists(const CheckScope& scope) {
  if (scope.branches.out_of_area_list) {
    CheckList(scope, ConfigString::OutOfAreaListName,
              OutOfAreaListFile(scope.aside), Unit::OutOfAreaList);
  }
  if (scope.branches.ignore_list) {
    CheckList(scope, ConfigString::IgnoreListName, IgnoreListFile(scope.aside),
              Unit::IgnoreList);
  }
}

void CheckMainMenu(const CheckScope& scope) {
  const ConfigRecord& config = scope.config;
  Report& report = scope.report;
  const std::string subject = SettingName(ConfigString::MainMenuName);
  const std::string name = MainMenuFile(config);
  const std::string where = Where(scope.files, name);
  if (config.MainMenuName.empty()) {
    report.Line(Finding::Problem, subject, where, "no menu named",
                "name the board's main menu on the path screen of vexo "
                "/CONFIG");
    return;
  }
  if (AsciiUpper(config.MainMenuName) == AsciiUpper(config.OutputMenuName)) {
    report.Line(Finding::Problem, subject, where,
                "the same menu as the Output Menu: the caller's menu "
                "would go to itself and run again",
                "name the board's main menu");
    return;
  }
  Result<HostEntry> entry = scope.files.Entry(name);
  if (!entry || entry->kind != HostEntry::Kind::File || !entry->readable) {
    report.Line(
        Finding::Problem, subject, where,
        entry ? Missing(*entry, "no such menu") : FailureText(entry.failure()),
        "the Output Menu ends by going to it, and names itself "
        "as its fallback: with the main menu missing the "
        "caller's menu reloads itself; name a menu of the Menu "
        "directory");
    return;
  }
  report.Line(Finding::Ok, subject, where,
              "the menu the Output Menu goes to at its end");
}

void CheckCallBackBatch(const CheckScope& scope) {
  if (!scope.branches.call_back) return;
  const std::string batch = CallBackBatchFile(scope.config);
  const std::string subject = SettingName(ConfigString::CbvBatchName);
  const std::string where = Where(scope.files, batch);
  Result<HostEntry> entry = scope.files.Entry(batch);
  if (!entry || entry->kind != HostEntry::Kind::File) {
    scope.report.Line(
        Finding::Problem, subject, where,
        entry ? Missing(*entry, "no such batch") : FailureText(entry.failure()),
        "put the call-back batch in the CBV directory");
  } else {
    scope.report.Line(Finding::Ok, subject, where, "there");
  }
}

}  // namespace vexo
