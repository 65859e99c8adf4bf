#include "app/check.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "app/config_io.h"
#include "config/config_record.h"
#include "console/screen_buffer.h"
#include "core/stops.h"
#include "platform/ascii.h"
#include "platform/memory_overlay_file_system.h"
#include "run/caller_number.h"
#include "run/caller_run.h"
#include "run/daily_data.h"
#include "run/drop_file.h"
#include "run/message_input.h"
#include "run/message_type.h"
#include "run/number_lists.h"
#include "run/output_menu.h"
#include "run/sysop_log_scan.h"
#include "run/tokens.h"
#include "screens/access_screen.h"
#include "screens/field_kit.h"
#include "screens/path_screen.h"
#include "screens/toggles_screen.h"

namespace vexo {
namespace {

constexpr std::string_view kCheckOption = "/CHECK";
constexpr std::string_view kPathOption = "/PATH=";
constexpr std::string_view kConfigName = "VEXO.CFG";
constexpr std::string_view kActivityLogName = "VEXO.LOG";
constexpr std::string_view kBatchExtension = ".BAT";
constexpr std::string_view kStripColours =
    "set \"Strip color off SysOp log\" in the board's configuration";
// The drop-file types a run has a reader for.
constexpr ToggleValue kDropFileTypes[] = {
    ToggleValue::Gap, ToggleValue::Spitfire, ToggleValue::Wildcat};
// The door codes of the menu records that tell the menu's variant.
constexpr std::string_view kValidateCode = "OA";
constexpr std::string_view kHangUpCode = "HI";
constexpr std::size_t kMenuRecordLines = 7;

enum class Verdict { Ok, Warning, Problem };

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

std::string Quoted(std::string_view text) {
  return "\"" + std::string(text) + "\"";
}

std::string ValueName(std::int16_t value) {
  const std::string name = Compact(ToggleValueName(value));
  return name.empty() ? std::to_string(value) : name;
}

bool EndsInSeparator(std::string_view dir) {
  return !dir.empty() && (dir.back() == '\\' || dir.back() == '/');
}

// The lines of the report, and whether one said "problem".
class Report {
 public:
  explicit Report(const LineWriter& out) : out_(out) {}

  // "<verdict> <subject>: <what was looked at>: <finding>[; <advice>]".
  void Line(Verdict verdict, std::string_view subject,
            std::string_view looked_at, std::string_view finding,
            std::string_view advice = {}) {
    static constexpr std::string_view kVerdicts[] = {"ok      ", "warning ",
                                                     "problem "};
    if (verdict == Verdict::Problem) problem_ = true;
    std::string line(kVerdicts[static_cast<int>(verdict)]);
    line += subject;
    if (!looked_at.empty()) {
      line += ": ";
      line += looked_at;
    }
    line += ": ";
    line += finding;
    if (!advice.empty()) {
      line += "; ";
      line += advice;
    }
    out_(PrintableLine(line) + "\n");
  }
  bool problem() const { return problem_; }

 private:
  const LineWriter& out_;
  bool problem_ = false;
};

// What a check looked at: the DOS name, and the host path it came to.
std::string Where(const FileSystem& files, std::string_view dos_name) {
  if (dos_name.empty()) return "\"\" (empty)";
  Result<HostEntry> entry = files.Entry(dos_name);
  std::string where(dos_name);
  const std::string host = entry ? entry->host_path : entry.failure().host_path;
  if (!host.empty()) where += " -> " + host;
  return where;
}

// A failure in the sysop's terms: the DOS text and the host's words.
std::string Said(const Failure& failure) {
  std::string said(failure.Description());
  if (!failure.reason.empty()) said += " (" + failure.reason + ")";
  return said;
}

// What the toggles make reachable for some caller.
struct Reach {
  bool verify, private_refused, out_of_area_refused, out_of_area_list,
      ignore_list, validation, call_back;
};

Reach ReachOf(const ConfigRecord& c) {
  const auto any_accept = [&](ToggleValue v) {
    return c.Is(Toggle::AcceptNormal, v) || c.Is(Toggle::AcceptPrivate, v) ||
           c.Is(Toggle::AcceptOutOfArea, v);
  };
  Reach r{};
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

class Checker {
 public:
  Checker(Session& session, const LineWriter& out)
      : session_(session),
        files_(session.host.files),
        overlay_(session.host.files),
        quiet_(Host{overlay_, session.host.env, session.host.clock, discarded_,
                    no_log_, session.host.processors},
               hidden_),
        report_(out) {
    quiet_.config_dir = session.config_dir;
  }

  int Run() {
    if (!CheckConfig()) return 1;
    quiet_.config = config_;
    reach_ = ReachOf(config_);
    CheckDirectories();
    CheckMessageInput();
    CheckLists();
    const DropFileValues drop = CheckDropFile();
    CheckSysopLog(drop.node);
    CheckMenus();
    CheckValidation();
    CheckCallBack();
    TryRun();
    return report_.problem() ? 1 : 0;
  }

 private:
  std::string FieldName(int string_index) const {
    for (const Field& f : kPathFields)
      if (f.string_index == string_index) return Compact(f.label);
    for (const Field& f : kAccessFields)
      if (f.string_index == string_index) return Compact(f.label);
    return {};
  }

  bool CheckConfig() {
    const std::string name = session_.InConfigDir(kConfigName);
    const std::string where = Where(files_, name);
    Result<std::string> bytes = files_.ReadRecord(name, kConfigFileSize + 1);
    if (!bytes) {
      const bool missing = bytes.failure().kind == FailureKind::FileNotFound;
      report_.Line(Verdict::Problem, kConfigName, where, Said(bytes.failure()),
                   missing ? "make it with vexo /CONFIG there, or name its "
                             "directory as /CHECK /PATH=<dir>"
                           : "name the configuration directory as a run "
                             "finds it, its drive mapped by "
                             "VEXO_DRIVE_<letter>");
      return false;
    }
    const std::size_t size = bytes->size();
    if (size < kConfigFileSize) {
      report_.Line(Verdict::Problem, kConfigName, where,
                   std::to_string(size) +
                       " bytes, not 466: a run reads blanks and zeros for "
                       "the rest",
                   "set every field with vexo /CONFIG and save");
    } else {
      report_.Line(Verdict::Ok, kConfigName, where,
                   size > kConfigFileSize
                       ? "466 bytes, and more after them that a run does not "
                         "read"
                       : "466 bytes");
    }
    config_ = DecodeConfig(*bytes);
    CheckAreaCode(where);
    CheckToggles(where);
    return true;
  }

  void CheckAreaCode(const std::string& where) {
    const std::string& code = config_.AreaCode;
    const bool digits =
        !code.empty() && code.size() <= 3 &&
        std::all_of(code.begin(), code.end(),
                    [](char c) { return c >= '0' && c <= '9'; }) &&
        code != "0";
    const std::string subject = FieldName(1);
    if (digits) {
      report_.Line(Verdict::Ok, subject, where, code);
    } else {
      report_.Line(Verdict::Problem, subject, where,
                   Quoted(code) +
                       " is no area code: callers' seven-digit "
                       "numbers get it in front",
                   "type your three-digit area code on the path screen of "
                   "vexo /CONFIG");
    }
  }

  void CheckToggles(const std::string& where) {
    bool all_set = true;
    for (int i = 1; i <= kToggleCount; ++i) {
      const auto toggle = static_cast<Toggle>(i);
      const std::int16_t value = config_.At(toggle);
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
      report_.Line(Verdict::Problem, ToggleName(toggle), where,
                   std::to_string(value) + ", none of " + values,
                   "step it with Space on the toggles screen of vexo "
                   "/CONFIG");
    }
    if (all_set)
      report_.Line(Verdict::Ok, "Toggles", where,
                   "each holds one of its values");
  }

  void CheckDirectories() {
    const bool drop_file =
        DropFileLayoutFor(config_.At(Toggle::DropFileType)).has_value();
    for (int index = 2; index <= 7; ++index) {
      const std::string& dir = config_.String(index);
      // Where a run never looks, a wrong directory is only a warning.
      const bool used =
          (index != 6 || drop_file) && (index != 7 || reach_.call_back);
      const bool written = index == 4 || index == 5;  // Misc, Menu
      CheckDirectory(FieldName(index), dir, used, written);
    }
  }

  void CheckDirectory(const std::string& subject, const std::string& dir,
                      bool used, bool written) {
    const Verdict bad = used ? Verdict::Problem : Verdict::Warning;
    const std::string where = Where(files_, dir);
    if (!EndsInSeparator(dir)) {
      report_.Line(bad, subject, where,
                   "does not end in a backslash: a run puts the file name "
                   "right after it",
                   "save it again with vexo /CONFIG, which adds it");
      return;
    }
    Result<HostEntry> entry = files_.Entry(dir);
    if (!entry) {
      report_.Line(bad, subject, where, Said(entry.failure()),
                   "map the drive with VEXO_DRIVE_<letter>, as the emulator "
                   "maps it, and name a directory that is there");
      return;
    }
    if (entry->kind != HostEntry::Kind::Directory) {
      report_.Line(bad, subject, where,
                   entry->kind == HostEntry::Kind::Missing ? "no such directory"
                                                           : "not a directory",
                   "name the board's directory on the path screen of vexo "
                   "/CONFIG");
      return;
    }
    if (written && !entry->writable) {
      report_.Line(bad, subject, where,
                   "the directory does not let VEXO make files in it: a run "
                   "stops on the first file it writes there",
                   "let the user the board runs as write in it");
      return;
    }
    report_.Line(Verdict::Ok, subject, where,
                 written ? "a directory VEXO may write in" : "a directory");
  }

  // The sections of the message input file that some caller can be shown,
  // with who.
  std::vector<std::pair<std::string_view, std::string_view>> Sections() const {
    std::vector<std::pair<std::string_view, std::string_view>> sections = {
        {kAvoidNone, "local logons and callers whose numbers agree"}};
    if (reach_.private_refused)
      sections.push_back({kAvoidPvt, "private callers, not accepted"});
    if (reach_.out_of_area_refused)
      sections.push_back({kAvoidOoa, "out-of-area callers, not accepted"});
    if (reach_.verify)
      sections.push_back({kDoesNotMatch, "callers whose numbers differ"});
    if (reach_.out_of_area_list)
      sections.push_back({kNotOoa, "out-of-area callers off the list"});
    if (reach_.ignore_list)
      sections.push_back({kIgnore, "callers on the ignore list"});
    return sections;
  }

  void CheckMessageInput() {
    const std::string name = MessageInputName(quiet_);
    const std::string where = Where(files_, name);
    const std::string subject = FieldName(8);
    std::vector<std::string> lines;
    Result<TextReader> in = files_.OpenText(name);
    if (in) {
      while (!in->AtEnd()) {
        Result<std::string> line = in->ReadLine();
        if (!line) {
          in = line.failure();
          break;
        }
        lines.push_back(std::move(*line));
      }
    }
    if (!in) {
      report_.Line(Verdict::Problem, subject, where, Said(in.failure()),
                   "a run stops on it; put the templates there");
      return;
    }
    // The first header line is the section a run copies, up to the first
    // end line after it.
    const auto check = [&](std::string_view header, HeaderStart start,
                           std::string_view who, bool end_needed) {
      const std::string section =
          std::string(header) + " (" + std::string(who) + ")";
      const auto at = std::find_if(
          lines.begin(), lines.end(), [&](const std::string& line) {
            const std::string_view from = start == HeaderStart::AfterBlanks
                                              ? WithoutLeadingBlanks(line)
                                              : std::string_view(line);
            return AsciiUpper(from) == header;
          });
      if (at == lines.end()) {
        report_.Line(Verdict::Problem, subject, where,
                     "no section " + section + ": such a caller gets no menu",
                     "add it, ended by END MESSAGE");
        return;
      }
      const auto end = std::find_if(at + 1, lines.end(), [](const auto& l) {
        return IsSectionEnd(WithoutLeadingBlanks(l));
      });
      const std::string line_no = std::to_string(at - lines.begin() + 1);
      if (end == lines.end()) {
        report_.Line(
            end_needed ? Verdict::Problem : Verdict::Warning, subject, where,
            section + " at line " + line_no + " has no END MESSAGE line" +
                (end_needed ? ": a run stops on it"
                            : ": the rest of the file goes with it"),
            "end it with a line END MESSAGE");
        return;
      }
      report_.Line(Verdict::Ok, subject, where,
                   section + ", lines " + line_no + " to " +
                       std::to_string(end - lines.begin() + 1));
    };
    for (const auto& [header, who] : Sections())
      check(header, HeaderStart::FirstByte, who, true);
    if (reach_.validation) {
      check(kAutoPwdHeader, HeaderStart::AfterBlanks,
            "the password file of validated callers", false);
    }
  }

  void CheckLists() {
    const auto check = [&](bool on, int string_index,
                           std::string_view extension, Unit unit) {
      if (!on) return;
      const std::string name = session_.InConfigDir(
          config_.String(string_index) + std::string(extension));
      const std::string where = Where(files_, name);
      const std::string subject = FieldName(string_index);
      try {
        (void)ReadList(files_, name, unit,
                       [](std::string_view) { return false; });
        report_.Line(Verdict::Ok, subject, where, "readable");
      } catch (const FatalStop& stop) {
        report_.Line(Verdict::Problem, subject, where, Said(stop.failure),
                     "a run stops on it; put the list there, or switch it "
                     "off on the toggles screen");
      }
    };
    check(reach_.out_of_area_list, 13, kOutOfAreaExtension,
          Unit::OutOfAreaList);
    check(reach_.ignore_list, 12, kIgnoreExtension, Unit::IgnoreList);
  }

  // The lines of the drop file, as far as any layout reads them.
  std::vector<std::string> DropFileLines(const std::string& name) const {
    std::vector<std::string> lines;
    Result<TextReader> in = files_.OpenText(name);
    while (in && !in->AtEnd() && lines.size() < 64) {
      Result<std::string> line = in->ReadLine();
      if (!line) break;
      lines.push_back(std::move(*line));
    }
    return lines;
  }

  // The drop-file type whose layout `lines` fit: a node that is a number
  // and a telephone number in a form a run compares.
  std::optional<ToggleValue> FittingLayout(
      const std::vector<std::string>& lines) const {
    for (ToggleValue type : kDropFileTypes) {
      const DropFileLayout layout =
          *DropFileLayoutFor(static_cast<std::int16_t>(type));
      const auto at = [&](int line) -> std::string {
        return line <= static_cast<int>(lines.size()) ? lines[line - 1] : "";
      };
      DropFileValues values{at(layout.name_line), at(layout.phone_line),
                            at(layout.node_line), ""};
      RewriteDoorPhone(values);
      if (LogonNode(values.node).IsNumber() && PhoneForm(values.door_phone))
        return type;
    }
    return std::nullopt;
  }

  // AAA-EEE-NNNN: what a caller number from a ten-digit caller ID is.
  static bool PhoneForm(std::string_view phone) {
    if (phone.size() != 12) return false;
    for (std::size_t i = 0; i < phone.size(); ++i) {
      const bool hyphen = i == 3 || i == 7;
      if (hyphen != (phone[i] == '-')) return false;
      if (!hyphen && (phone[i] < '0' || phone[i] > '9')) return false;
    }
    return true;
  }

  DropFileValues CheckDropFile() {
    const std::string subject = FieldName(6);
    const std::int16_t type = config_.At(Toggle::DropFileType);
    const std::optional<DropFileLayout> layout = DropFileLayoutFor(type);
    if (!layout) {
      report_.Line(Verdict::Warning, subject, config_.DropFilePath,
                   "Drop file type " + ValueName(type) +
                       " reads no drop file: no node, name or number of "
                       "the caller",
                   "choose the drop file the logon door writes");
      return {};
    }
    const std::string file_name(layout->file_name);
    const std::string name = config_.DropFilePath + file_name;
    const std::string where = Where(files_, name);
    DropFileValues values;
    try {
      values = ReadDropFile(quiet_);
    } catch (const FatalStop& stop) {
      report_.Line(Verdict::Problem, subject, where, Said(stop.failure),
                   "the board writes " + file_name +
                       " into the node's door path when a door of that type "
                       "runs: start the logon batch with its door code");
      return {};
    }
    const std::string type_name = ValueName(type);
    if (!LogonNode(values.node).IsNumber()) {
      std::string advice =
          "start the logon batch with the door code of " + file_name +
          ", or set Drop file type to the file the door writes";
      const std::optional<ToggleValue> fits =
          FittingLayout(DropFileLines(name));
      if (fits && static_cast<std::int16_t>(*fits) != type) {
        advice = "it holds the lines of another drop file, " +
                 ValueName(static_cast<std::int16_t>(*fits)) + ", saved as " +
                 file_name + ": " + advice;
      }
      report_.Line(Verdict::Problem, subject, where,
                   "the node number (line " +
                       std::to_string(layout->node_line) + " of " + type_name +
                       ") is " + Quoted(values.node) +
                       ", not a number: a run takes every node's logon line "
                       "for this caller's",
                   advice);
    } else {
      report_.Line(Verdict::Ok, subject, where,
                   type_name + ": node " + Compact(values.node) + ", " +
                       Quoted(values.caller_name));
    }
    // The number as the file holds it: a run puts the hyphen in.
    std::string read = values.door_phone;
    if (!values.door_exchange.empty()) read[3] = ' ';
    const std::string phone = "the telephone number (line " +
                              std::to_string(layout->phone_line) + ") " +
                              Quoted(read);
    if (PhoneForm(values.door_phone)) {
      report_.Line(Verdict::Ok, subject, where,
                   phone + (values.door_exchange.empty()
                                ? ", compared as it stands"
                                : ", compared as " + values.door_phone));
    } else {
      report_.Line(Verdict::Warning, subject, where,
                   phone +
                       " is neither AAA EEE-NNNN nor AAA-EEE-NNNN: no caller "
                       "ID ever equals it",
                   "check the drop file type, and the number the caller gave");
    }
    return values;
  }

  void CheckSysopLog(const std::string& node) {
    const std::string picked = PickedSysopLog(config_, ReadDailyDate(quiet_),
                                              session_.host.clock.Now(), node);
    SysopLogChoice chosen = ChooseSysopLog(quiet_, picked, node);
    const std::string subject = "Sysop log";
    const std::string where = Where(files_, chosen.name);
    CheckNodeLogs(node);
    if (chosen.unopened || chosen.stop) {
      const Failure& failure =
          chosen.unopened ? *chosen.unopened : chosen.stop->failure;
      report_.Line(Verdict::Problem, subject, where,
                   "the log a run reads now: " + Said(failure),
                   "a run stops on it; check RG Sysop Log, Renegade Main and "
                   "Multi-Tasking");
      return;
    }
    const bool usual = chosen.name == UsualSysopLog(config_, node);
    report_.Line(
        Verdict::Ok, subject, where,
        std::string("the log a run reads now: ") +
            (chosen.scan.logon_of_node
                 ? (usual ? "it holds node " + Compact(node) + "'s logon line"
                          : "the board's daily maintenance moved "
                            "node " +
                                Compact(node) + "'s logon line there")
                 : "the log VEXO.DDF picks"));
    Result<TextReader> in = files_.OpenText(chosen.name);
    if (!in) return;
    const LogonNode logon(node);
    std::optional<std::string> last;
    std::size_t last_no = 0, line_no = 0;
    bool colour_codes = false, any_logon = false;
    while (!in->AtEnd()) {
      Result<std::string> line = in->ReadLine();
      if (!line) break;
      ++line_no;
      if (line->size() >= 2 && (*line)[0] == '^' && (*line)[1] >= '0' &&
          (*line)[1] <= '9') {
        colour_codes = true;
      }
      const LogonLine of = logon.Of(*line);
      any_logon = any_logon || of != LogonLine::kNone;
      if (of == LogonLine::kThisNode) {
        last = std::move(*line);
        last_no = line_no;
      }
    }
    if (colour_codes) {
      report_.Line(Verdict::Warning, subject, where,
                   "the board keeps its colour codes (^0 to ^9) in the log: "
                   "they push an error-corrected call's \"Number: \" past "
                   "column 65",
                   kStripColours);
    }
    if (!last) {
      report_.Line(Verdict::Warning, subject, where,
                   any_logon ? "no logon line of node " + Compact(node) +
                                   ": a run takes the last caller ID of any "
                                   "node's call"
                             : "none of the board's logon lines: a run takes "
                               "the last caller ID in it",
                   "check Multi-Tasking and the node's drop file");
      return;
    }
    CheckLogonLine(*last, last_no, where);
  }

  void CheckLogonLine(const std::string& line, std::size_t line_no,
                      const std::string& where) {
    const std::string subject = "Sysop log";
    const std::string at = "logon line " + std::to_string(line_no);
    const std::optional<std::size_t> mark = LastMarkPosition(line);
    if (std::optional<std::string> hit = LastHitInLine(line)) {
      report_.Line(Verdict::Ok, subject, where,
                   at + ": the mark starts in column " + std::to_string(*mark) +
                       ", caller ID " + Quoted(*hit));
      return;
    }
    if (mark) {
      report_.Line(Verdict::Problem, subject, where,
                   at + ": the mark starts in column " + std::to_string(*mark) +
                       ", outside 41 to 65: a run reads no number for this "
                       "call",
                   kStripColours);
      return;
    }
    report_.Line(Verdict::Warning, subject, where,
                 at + ": no \"Number: \" or \"(Keyboard)\": a call without "
                      "caller ID gets no number",
                 "check that the modem reports caller ID to the board");
  }

  void CheckNodeLogs(const std::string& node) {
    const LogonNode logon(node);
    if (!logon.IsNumber()) return;
    const std::string n = Compact(node);
    const std::string name = config_.MainPath + "TEMP" + n + "\\TEMPLOG." + n;
    Result<HostEntry> entry = files_.Entry(name);
    const bool there = entry && entry->kind == HostEntry::Kind::File;
    const bool multitasking =
        config_.Is(Toggle::MultiTasking, ToggleValue::Yes);
    const std::string where = Where(files_, name);
    const std::string subject = "Node log";
    if (there && !multitasking) {
      report_.Line(Verdict::Problem, subject, where,
                   "a board of several nodes logs each call there, but "
                   "Multi-Tasking is No: a run reads SYSOP.LOG, which holds "
                   "an earlier call",
                   "set Multi-Tasking to Yes");
    } else if (!there && multitasking) {
      report_.Line(Verdict::Problem, subject, where,
                   "none, but Multi-Tasking is Yes: a board of one node "
                   "logs to SYSOP.LOG",
                   "set Multi-Tasking to No, or Renegade Main to the "
                   "board's own directory");
    } else {
      report_.Line(Verdict::Ok, subject, where,
                   there ? "there, as Multi-Tasking Yes expects"
                         : "none, as Multi-Tasking No expects");
    }
  }

  void CheckMenus() {
    const std::string subject = FieldName(11);
    const std::string name =
        config_.MenuPath + config_.MainMenuName + std::string(kMenuExtension);
    const std::string where = Where(files_, name);
    if (config_.MainMenuName.empty()) {
      report_.Line(Verdict::Problem, subject, where, "no menu named",
                   "name the board's main menu on the path screen of vexo "
                   "/CONFIG");
      return;
    }
    if (AsciiUpper(config_.MainMenuName) ==
        AsciiUpper(config_.OutputMenuName)) {
      report_.Line(Verdict::Problem, subject, where,
                   "the same menu as the Output Menu: the caller's menu "
                   "would go to itself and run again",
                   "name the board's main menu");
      return;
    }
    Result<HostEntry> entry = files_.Entry(name);
    if (!entry || entry->kind != HostEntry::Kind::File || !entry->readable) {
      report_.Line(Verdict::Problem, subject, where,
                   entry ? std::string("no such menu") : Said(entry.failure()),
                   "the Output Menu ends by going to it, and names itself "
                   "as its fallback: with the main menu missing the "
                   "caller's menu reloads itself; name a menu of the Menu "
                   "directory");
      return;
    }
    report_.Line(Verdict::Ok, subject, where,
                 "the menu the Output Menu goes to at its end");
  }

  void CheckValidation() {
    if (!reach_.validation) return;
    const std::string config_where = session_.InConfigDir(kConfigName);
    const std::string& level = config_.ValidatedSubscription;
    const char letter = level.empty() ? '\0' : AsciiUpper(level[0]);
    if (level.size() != 1 || letter < 'A' || letter > 'Z') {
      report_.Line(Verdict::Problem, FieldName(16), config_where,
                   Quoted(level) +
                       " is no letter A to Z: the board says "
                       "\"Correct. You are now validated.\" and "
                       "changes nothing",
                   "type a letter on the access screen of vexo /CONFIG");
    } else {
      report_.Line(Verdict::Ok, FieldName(16), config_where,
                   std::string(1, letter));
    }
    if (config_.AutoValidationPassword.empty()) {
      report_.Line(Verdict::Problem, FieldName(17), config_where,
                   "empty: no caller can ever type it",
                   "set it on the access screen of vexo /CONFIG");
    } else {
      report_.Line(Verdict::Ok, FieldName(17), config_where, "set");
    }
  }

  void CheckCallBack() {
    if (!reach_.call_back) return;
    const std::string command = CallBackCommand(config_);
    const std::string config_where = session_.InConfigDir(kConfigName);
    if (command.size() > kBoardOptionsWidth) {
      report_.Line(Verdict::Problem, FieldName(18), config_where,
                   Quoted(command) + " is " + std::to_string(command.size()) +
                       " characters: the board cuts it to " +
                       Quoted(command.substr(0, kBoardOptionsWidth)),
                   "keep the CBV directory, batch and command line within "
                   "50 characters");
    } else {
      report_.Line(Verdict::Ok, FieldName(18), config_where,
                   Quoted(command) +
                       ", within the 50 characters the board "
                       "reads");
    }
    const std::string batch =
        config_.CbvPath + config_.CbvBatchName + std::string(kBatchExtension);
    Result<HostEntry> entry = files_.Entry(batch);
    if (!entry || entry->kind != HostEntry::Kind::File) {
      report_.Line(Verdict::Problem, FieldName(14), Where(files_, batch),
                   entry ? std::string("no such batch") : Said(entry.failure()),
                   "put the call-back batch in the CBV directory");
    } else {
      report_.Line(Verdict::Ok, FieldName(14), Where(files_, batch), "there");
    }
  }

  // What the board does with the menu a run wrote.
  std::string MenuVariant(const std::string& name) const {
    std::optional<std::string> menu = overlay_.Kept(name);
    if (!menu) return "no menu: the board goes on as the logon menu says";
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end;
         (end = menu->find("\r\n", start)) != std::string::npos;
         start = end + 2) {
      lines.push_back(menu->substr(start, end - start));
    }
    // Each record: two empty lines, FIRSTCMD, access, command, options, H.
    std::string variant = "shows the display file only";
    for (std::size_t i = 2; i + 2 < lines.size(); ++i) {
      if (lines[i] != "FIRSTCMD" || i + kMenuRecordLines - 2 > lines.size())
        continue;
      const std::string& command = lines[i + 2];
      if (command == kValidateCode) return "validates the caller";
      if (command == kHangUpCode) return "ends the call";
      if (!command.empty() &&
          command == DoorCommandCode(config_.At(Toggle::CbvDoorFileType)))
        variant = "calls the caller back";
    }
    return variant;
  }

  void TryRun() {
    const std::string subject = "Next run";
    const std::string menu = OutputMenuFile(config_);
    try {
      quiet_.log.Open(overlay_, quiet_.host.clock,
                      quiet_.InConfigDir(kActivityLogName));
      if (!LoadConfigForRun(quiet_)) return;
      const CallerRunOutcome outcome = RunCallerIdentification(quiet_);
      quiet_.log.Close();
      std::string finding = "the latest caller is " + outcome.caller.number +
                            ", " + outcome.message_type;
      if (!outcome.section_found) finding += " (no such section)";
      finding += "; menu " + config_.OutputMenuName + " " + MenuVariant(menu);
      report_.Line(outcome.section_found ? Verdict::Ok : Verdict::Warning,
                   subject, Where(files_, menu),
                   finding + " (tried with the writes kept in memory)");
    } catch (const FatalStop& stop) {
      report_.Line(
          Verdict::Problem, subject, Where(files_, menu),
          "a run now stops: " + FatalStopLine(stop) + "; " + CauseLine(stop),
          "see the lines above");
    }
  }

  Session& session_;
  const FileSystem& files_;
  MemoryOverlayFileSystem overlay_;
  // The screen, the streams and the system log of the run tried: its stop
  // is this report's to tell.
  ScreenBuffer hidden_;
  DiscardedStreams discarded_;
  const NoSystemLog no_log_;
  Session quiet_;
  Report report_;
  ConfigRecord config_;
  Reach reach_{};
};

}  // namespace

bool IsCheckTail(std::string_view tail) {
  return tail.starts_with(kCheckOption);
}

int RunCheck(Session& session, std::string_view tail, const LineWriter& out) {
  // Only the option's leading characters count; then "/PATH=<dir>" or
  // nothing (the current directory).
  std::string_view rest = tail.substr(std::min(tail.find(' '), tail.size()));
  rest.remove_prefix(std::min(rest.find_first_not_of(' '), rest.size()));
  if (rest.starts_with(kPathOption)) {
    session.config_dir =
        AsDirectory(std::string(rest.substr(kPathOption.size())));
  } else if (rest.empty()) {
    session.config_dir = ".\\";
  } else {
    Report report(out);
    report.Line(Verdict::Problem, "/CHECK", "", Quoted(rest) + " is no /PATH=",
                "give /CHECK alone for the current directory, or /CHECK "
                "/PATH=<configuration directory>");
    return 1;
  }
  Checker checker(session, out);
  return checker.Run();
}

}  // namespace vexo
