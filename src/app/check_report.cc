#include "app/check_report.h"

#include <span>

#include "screens/access_screen.h"
#include "screens/path_screen.h"

namespace vexo {
namespace {

// A text of the screens without its padding: blanks at either end gone and
// runs of blanks made one.
std::string Compact(std::string_view text) {
  std::string compact;
  for (const char c : text) {
    if (c == ' ' && (compact.empty() || compact.back() == ' ')) continue;
    compact += c;
  }
  if (!compact.empty() && compact.back() == ' ') compact.pop_back();
  return compact;
}

// "no problems", "1 problem", "2 problems".
std::string Counted(int count, std::string_view what) {
  std::string counted = count == 0 ? "no" : std::to_string(count);
  counted += " ";
  counted += what;
  if (count != 1) counted += "s";
  return counted;
}

}  // namespace

void Report::Line(Finding finding, std::string_view subject,
                  std::string_view looked_at, std::string_view found,
                  std::string_view advice) {
  static constexpr std::string_view kFindings[] = {"ok      ", "note    ",
                                                   "warning ", "problem "};
  if (finding == Finding::Problem) ++problems_;
  if (finding == Finding::Warning) ++warnings_;
  std::string line(kFindings[static_cast<int>(finding)]);
  line += subject;
  if (!looked_at.empty()) {
    line += ": ";
    line += looked_at;
  }
  line += ": ";
  line += found;
  if (!advice.empty()) {
    line += "; ";
    line += advice;
  }
  out_.WriteOut(PrintableLine(line) + "\n");
}

int Report::End() {
  out_.WriteOut(Counted(problems_, "problem") + ", " +
                Counted(warnings_, "warning") + "\n");
  return problems_ > 0 ? 1 : 0;
}

std::optional<FatalStop> StopOfStep(const std::function<void()>& step) {
  try {
    step();
  } catch (const FatalStop& stop) {
    return stop;
  }
  return std::nullopt;
}

std::string Where(const FileSystem& files, std::string_view dos_name) {
  if (dos_name.empty()) return "\"\" (empty)";
  Result<HostEntry> entry = files.Entry(dos_name);
  std::string where(dos_name);
  const std::string host = entry ? entry->host_path : entry.failure().host_path;
  if (!host.empty()) where += " -> " + host;
  return where;
}

std::string FailureText(const Failure& failure) {
  std::string text(failure.Description());
  if (!failure.reason.empty()) text += " (" + failure.reason + ")";
  return text;
}

std::string Missing(const HostEntry& entry, std::string_view none) {
  if (entry.kind == HostEntry::Kind::Missing && !entry.link_target.empty())
    return LinkToNothing(entry.link_target);
  return std::string(none);
}

bool Absent(const Failure& failure) {
  return failure.kind == FailureKind::FileNotFound ||
         failure.kind == FailureKind::PathNotFound;
}

std::string Quoted(std::string_view text) {
  return "\"" + std::string(text) + "\"";
}

std::string ValueName(std::int16_t value) {
  const std::string name = Compact(ToggleValueName(value));
  return name.empty() ? std::to_string(value) : name;
}

const Field* SettingField(ConfigString setting) {
  for (const auto fields : {std::span<const Field>(kPathFields),
                            std::span<const Field>(kAccessFields)}) {
    for (const Field& f : fields)
      if (f.setting == setting) return &f;
  }
  return nullptr;
}

std::string SettingName(ConfigString setting) {
  const Field* field = SettingField(setting);
  return field ? Compact(field->label) : std::string();
}

}  // namespace vexo
