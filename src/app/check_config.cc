#include "app/check_config.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/ascii.h"
#include "run/output_menu.h"
#include "screens/toggles_screen.h"

namespace vexo {
namespace {

bool Digits(std::string_view text) {
  return std::all_of(text.begin(), text.end(),
                     AsciiDigit);
}

// Control bytes in a text: the screens take only printable characters.
std::optional<std::string> ControlBytesSign(const ConfigRecord& config) {
  int texts = 0, all = 0;
  for (int n = 1; n <= kConfigStringCount; ++n) {
    const auto string = static_cast<ConfigString>(n);
    // The area code is stored as a number.
    if (string == ConfigString::AreaCode) continue;
    ++all;
    const std::string& text = config.String(string);
    texts += std::any_of(text.begin(), text.end(), [](char c) {
      const auto byte = static_cast<unsigned char>(c);
      return byte < 0x20 || byte == 0x7F;
    });
  }
  if (texts == 0) return std::nullopt;
  return "control bytes in " + std::to_string(texts) + " of its " +
         std::to_string(all) + " texts";
}

// What no save of vexo /CONFIG writes, one text a kind: control bytes in
// a text, a toggle that is none of the codes 1 to 10, an area code that is
// no whole number of three digits at most. A record that shows two kinds
// is no VEXO.CFG with a mistake in it.
std::vector<std::string> ForeignSigns(const ConfigRecord& config,
                                      std::size_t size) {
  std::vector<std::string> signs;
  if (std::optional<std::string> sign = ControlBytesSign(config))
    signs.push_back(std::move(*sign));
  // A short file reads zeros for the toggles it lacks: those tell nothing.
  if (size >= kConfigFileSize) {
    int toggles = 0;
    for (int i = 1; i <= kToggleCount; ++i)
      toggles += config.toggles[i] < 1 || config.toggles[i] > 10;
    if (toggles > 0) {
      signs.push_back(std::to_string(toggles) + " of its " +
                      std::to_string(kToggleCount) +
                      " toggles none of the codes 1 to 10");
    }
  }
  const std::string& code = config.AreaCode;
  const std::string_view digits =
      std::string_view(code).substr(code.starts_with('-') ? 1 : 0);
  if (digits.empty() || !Digits(digits)) {
    signs.push_back("an area code of " + code + ", no whole number");
  } else if (digits.size() > 3) {
    signs.push_back("an area code of " + code + ", more than three digits");
  }
  return signs;
}

void CheckAreaCode(const ConfigRecord& config, Report& report,
                   const std::string& where) {
  const std::string& code = config.AreaCode;
  const bool area_code =
      !code.empty() && code.size() <= 3 && Digits(code) && code != "0";
  const std::string subject = SettingName(ConfigString::AreaCode);
  if (area_code) {
    report.Line(Finding::Ok, subject, where, code);
  } else {
    report.Line(Finding::Problem, subject, where,
                Quoted(code) +
                    " is no area code: callers' seven-digit "
                    "numbers get it in front",
                "type your three-digit area code on the path screen of "
                "vexo /CONFIG");
  }
}

void CheckToggles(const ConfigRecord& config, Report& report,
                  const std::string& where) {
  bool all_set = true;
  for (int i = 1; i <= kToggleCount; ++i) {
    const auto toggle = static_cast<Toggle>(i);
    const std::int16_t value = config.At(toggle);
    const auto set = CycleSet(toggle);
    if (std::any_of(set.begin(), set.end(), [value](ToggleValue v) {
          return static_cast<std::int16_t>(v) == value;
        })) {
      continue;
    }
    all_set = false;
    std::string values;
    for (ToggleValue v : set) {
      if (!values.empty()) values += ", ";
      values += ValueName(static_cast<std::int16_t>(v));
    }
    report.Line(Finding::Problem, ToggleName(toggle), where,
                std::to_string(value) + ", none of " + values,
                "step it with Space on the toggles screen of vexo "
                "/CONFIG");
  }
  if (all_set)
    report.Line(Finding::Ok, "Toggles", where, "each holds one of its values");
}

// Whether the command line starts with the call-back batch's own name
// (a directory before it or not, ".BAT" after it or not): the board puts
// the directory and the batch in front of it all the same.
bool NamesTheBatch(const ConfigRecord& config) {
  std::string_view line = config.CbvCommandLine;
  line.remove_prefix(std::min(line.find_first_not_of(' '), line.size()));
  std::string_view word = line.substr(0, line.find(' '));
  word.remove_prefix(std::min(word.find_last_of("\\/:") + 1, word.size()));
  std::string first = AsciiUpper(word);
  if (first.ends_with(kBatchExtension))
    first.resize(first.size() - kBatchExtension.size());
  return !first.empty() && first == AsciiUpper(config.CbvBatchName);
}

}  // namespace

RunBranches BranchesOf(const ConfigRecord& c) {
  const auto any_accept = [&](ToggleValue v) {
    return c.Is(Toggle::AcceptNormal, v) || c.Is(Toggle::AcceptPrivate, v) ||
           c.Is(Toggle::AcceptOutOfArea, v);
  };
  RunBranches r{};
  // Only "Verify number" No lets every caller through unverified.
  r.verify = !c.Is(Toggle::VerifyNumber, ToggleValue::No);
  r.private_refused = r.verify && c.Is(Toggle::AcceptPrivate, ToggleValue::No);
  r.out_of_area_refused =
      r.verify && c.Is(Toggle::AcceptOutOfArea, ToggleValue::No);
  r.out_of_area_list = c.Is(Toggle::CheckOutOfArea, ToggleValue::Yes);
  r.ignore_list = c.Is(Toggle::UseIgnoreList, ToggleValue::Yes);
  // A caller on the ignore list is validated whatever the toggles say.
  r.validation = any_accept(ToggleValue::Yes) || r.ignore_list;
  r.call_back = any_accept(ToggleValue::Cbv);
  return r;
}

std::optional<ConfigRecord> CheckConfigFile(const Session& session,
                                            Report& report) {
  const FileSystem& files = session.host.files;
  const std::string name = session.InConfigDir(kConfigFileName);
  const std::string where = Where(files, name);
  Result<std::string> bytes = files.ReadRecord(name, kConfigFileSize + 1);
  if (!bytes) {
    const bool missing = bytes.failure().kind == FailureKind::FileNotFound;
    report.Line(Finding::Problem, kConfigFileName, where,
                FailureText(bytes.failure()),
                missing ? "make it with vexo /CONFIG there, or name its "
                          "directory as /CHECK /PATH=<dir>"
                        : "name the configuration directory as a run "
                          "finds it, its drive mapped by "
                          "VEXO_DRIVE_<letter>");
    return std::nullopt;
  }
  const std::size_t size = bytes->size();
  ConfigRecord config = DecodeConfig(*bytes);
  if (const std::vector<std::string> signs = ForeignSigns(config, size);
      signs.size() >= 2) {
    std::string found;
    for (const std::string& sign : signs)
      found += (found.empty() ? "" : ", ") + sign;
    report.Line(
        Finding::Problem, kConfigFileName, where,
        "not a VEXO.CFG: " + found + ": another program's file, or one spoilt",
        "make it anew with vexo /CONFIG");
    return std::nullopt;
  }
  const std::string whole = std::to_string(kConfigFileSize) + " bytes";
  if (size < kConfigFileSize) {
    report.Line(Finding::Problem, kConfigFileName, where,
                std::to_string(size) + " bytes, not " +
                    std::to_string(kConfigFileSize) +
                    ": a run reads blanks and zeros for the rest",
                "set every field with vexo /CONFIG and save");
  } else {
    report.Line(Finding::Ok, kConfigFileName, where,
                size > kConfigFileSize
                    ? whole + ", and more after them that a run does not read"
                    : whole);
  }
  CheckAreaCode(config, report, where);
  CheckToggles(config, report, where);
  return config;
}

void CheckValidation(const CheckScope& scope) {
  if (!scope.branches.validation) return;
  const ConfigRecord& config = scope.config;
  Report& report = scope.report;
  const std::string where = scope.session.InConfigDir(kConfigFileName);
  const std::string& level = config.ValidatedSubscription;
  const std::string level_name =
      SettingName(ConfigString::ValidatedSubscription);
  const char letter = level.empty() ? '\0' : AsciiUpper(level[0]);
  if (level.size() != 1 || letter < 'A' || letter > 'Z') {
    report.Line(Finding::Problem, level_name, where,
                Quoted(level) +
                    " is no letter A to Z: the board says "
                    "\"Correct. You are now validated.\" and "
                    "changes nothing",
                "type a letter on the access screen of vexo /CONFIG");
  } else {
    report.Line(Finding::Ok, level_name, where, std::string(1, letter));
  }
  const std::string password_name =
      SettingName(ConfigString::AutoValidationPassword);
  if (config.AutoValidationPassword.empty()) {
    report.Line(Finding::Problem, password_name, where,
                "empty: no caller can ever type it",
                "set it on the access screen of vexo /CONFIG");
  } else {
    report.Line(Finding::Ok, password_name, where, "set");
  }
}

void CheckCallBackCommand(const CheckScope& scope) {
  if (!scope.branches.call_back) return;
  const ConfigRecord& config = scope.config;
  Report& report = scope.report;
  const std::string command = CallBackCommand(config);
  const std::string where = scope.session.InConfigDir(kConfigFileName);
  const std::string subject = SettingName(ConfigString::CbvCommandLine);
  const bool names_batch = NamesTheBatch(config);
  if (names_batch) {
    const Field* field = SettingField(ConfigString::CbvCommandLine);
    report.Line(Finding::Warning, subject, where,
                Quoted(config.CbvCommandLine) +
                    " starts with the batch's own name: the board runs " +
                    Quoted(command.substr(0, kBoardOptionsWidth)),
                "the field holds only the batch's arguments (" +
                    std::to_string(field ? field->width : 0) +
                    " characters), such as %1 %2, which the board makes the "
                    "caller's first and last names; " +
                    SettingName(ConfigString::CbvPath) + " and " +
                    SettingName(ConfigString::CbvBatchName) +
                    " give the batch");
  }
  if (command.size() > kBoardOptionsWidth) {
    report.Line(Finding::Problem, subject, where,
                Quoted(command) + " is " + std::to_string(command.size()) +
                    " characters: the board cuts it to " +
                    Quoted(command.substr(0, kBoardOptionsWidth)),
                "keep the CBV directory, batch and command line within " +
                    std::to_string(kBoardOptionsWidth) + " characters");
  } else if (!names_batch) {
    report.Line(Finding::Ok, subject, where,
                Quoted(command) + ", within the " +
                    std::to_string(kBoardOptionsWidth) +
                    " characters the board reads");
  }
}

}  // namespace vexo
