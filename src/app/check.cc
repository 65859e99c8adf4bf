#include "app/check.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "app/config_io.h"
#include "config/config_record.h"
#include "console/model_console.h"
#include "core/activity_log.h"
#include "core/stops.h"
#include "platform/ascii.h"
#include "platform/memory_overlay_file_system.h"
#include "run/caller_number.h"
#include "run/caller_run.h"
#include "run/daily_data.h"
#include "run/drop_file.h"
#include "run/message_input.h"
#include "run/message_type.h"
#include "run/node_number.h"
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
constexpr std::string_view kNodeOption = "/NODE=";
// The drop-file types a run has a reader for.
constexpr ToggleValue kDropFileTypes[] = {
    ToggleValue::Gap, ToggleValue::Spitfire, ToggleValue::Wildcat};
// The nodes a board may number: node logs of other nodes are looked for
// among these.
constexpr int kLastNode = 255;
// Configuration strings 2 to 18 are texts; 1, the area code, a number.
constexpr int kFirstText = static_cast<int>(ConfigString::SysopLogPath);
constexpr int kLastText = kConfigStringCount;

// A note tells what cannot be checked yet and is no fault: it counts as
// neither a problem nor a warning.
enum class Verdict { Ok, Note, Warning, Problem };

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

// "no problems", "1 problem", "2 problems".
std::string Counted(int count, std::string_view what) {
  std::string counted = count == 0 ? "no" : std::to_string(count);
  counted += " ";
  counted += what;
  if (count != 1) counted += "s";
  return counted;
}

// The lines of the report, and how many said "problem" and "warning".
class Report {
 public:
  explicit Report(StandardStreams& out) : out_(out) {}

  // "<verdict> <subject>: <what was looked at>: <finding>[; <advice>]".
  void Line(Verdict verdict, std::string_view subject,
            std::string_view looked_at, std::string_view finding,
            std::string_view advice = {}) {
    static constexpr std::string_view kVerdicts[] = {"ok      ", "note    ",
                                                     "warning ", "problem "};
    if (verdict == Verdict::Problem) ++problems_;
    if (verdict == Verdict::Warning) ++warnings_;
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
    out_.WriteOut(PrintableLine(line) + "\n");
  }
  // The last line: "2 problems, 1 warning", or "no problems, no warnings".
  // Returns the exit status, 1 when a line said "problem".
  int End() {
    out_.WriteOut(Counted(problems_, "problem") + ", " +
                  Counted(warnings_, "warning") + "\n");
    return problems_ > 0 ? 1 : 0;
  }

 private:
  StandardStreams& out_;
  int problems_ = 0;
  int warnings_ = 0;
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

// What stands at a name that is not there: `none`, or the link that leads
// to nothing.
std::string Missing(const HostEntry& entry, std::string_view none) {
  if (entry.kind == HostEntry::Kind::Missing && !entry.link_target.empty())
    return LinkToNothing(entry.link_target);
  return std::string(none);
}

// Whether a failure to open a file says it is not there (a name a board
// has not written yet), rather than that something else stands there.
bool Absent(const Failure& failure) {
  return failure.kind == FailureKind::FileNotFound ||
         failure.kind == FailureKind::PathNotFound;
}

// The node number `text` holds as a run reads the drop file's, without
// its leading zeros. nullopt when it holds none: a run then takes any
// node's logon line for this caller's.
std::optional<std::string> NodeNumberIn(std::string_view text) {
  const NodeNumber node{std::string(text)};
  if (!node.IsNumber()) return std::nullopt;
  return node.digits().empty() ? "0" : node.digits();
}

// The node the checks are for: the drop file's, as a run reads it; before
// the board's first call on the node (no drop file yet) the one /NODE=<n>
// names; else none, and the checks that need one say so.
struct CheckedNode {
  enum class From { DropFile, Option, Nowhere } from = From::Nowhere;
  std::string text;                   // as a run gets it
  std::optional<std::string> number;  // NodeNumberIn(text)
  // The report line's subject and place for what names the node.
  std::string subject, where;
  // The node as the run's rules ask it: the log choice, the logon lines.
  NodeNumber node{text};

  // "node 7", or "some node" for a node that is no number, whose logon
  // line a run takes from any node.
  std::string Name() const { return number ? "node " + *number : "some node"; }
  // "the drop file says node 7", "/NODE=7 names node 7".
  std::string Named() const {
    if (from == From::Option) return "/NODE=" + text + " names " + Name();
    return "the drop file says " + Name();
  }
};

// What a log holds for the checks of one node.
struct LogLook {
  std::string name;    // its DOS name
  bool there = false;  // a plain file that could be read
  // It is there but is no plain file, or cannot be read.
  std::optional<Failure> unreadable;
  bool other_nodes = false;   // logon lines of other nodes
  bool colour_codes = false;  // lines that start with "^" and a digit
  bool any_logon = false;
  // The node's last logon line, and its line number (from 1; 0: none).
  std::string last;
  std::size_t last_no = 0;
};

// The sysop's words for a log line: "line 24 of C:\RG\LOGS\SYSOP.LOG ->
// ..., caller ID "P"".
std::string LogonLineAt(const FileSystem& files, const LogLook& look) {
  std::string at =
      "line " + std::to_string(look.last_no) + " of " + Where(files, look.name);
  const LogScan scan = ScanLogonLine(look.last);
  return at + (scan.found ? ", caller ID " + Quoted(scan.raw)
                          : ", with no caller ID");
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
  Checker(Session& session, std::optional<std::string> node_option)
      : session_(session),
        node_option_(std::move(node_option)),
        files_(session.host.files),
        overlay_(session.host.files),
        quiet_(Host{overlay_, session.host.env, session.host.clock, discarded_,
                    no_log_},
               hidden_),
        report_(session.host.streams) {
    quiet_.config_dir = session.config_dir;
  }

  int Run() {
    if (CheckConfig()) {
      quiet_.config = config_;
      reach_ = ReachOf(config_);
      CheckDirectories();
      CheckMessageInput();
      CheckLists();
      const CheckedNode node = CheckDropFile();
      CheckLogs(node);
      CheckMenus();
      CheckValidation();
      CheckCallBack();
      TryRun(node);
    }
    return report_.End();
  }

 private:
  static const Field* FieldOf(ConfigString setting) {
    for (const Field& f : kPathFields)
      if (f.setting == setting) return &f;
    for (const Field& f : kAccessFields)
      if (f.setting == setting) return &f;
    return nullptr;
  }
  static std::string FieldName(ConfigString setting) {
    const Field* field = FieldOf(setting);
    return field ? Compact(field->label) : std::string();
  }

  bool CheckConfig() {
    const std::string name = session_.InConfigDir(kConfigFileName);
    const std::string where = Where(files_, name);
    Result<std::string> bytes = files_.ReadRecord(name, kConfigFileSize + 1);
    if (!bytes) {
      const bool missing = bytes.failure().kind == FailureKind::FileNotFound;
      report_.Line(Verdict::Problem, kConfigFileName, where,
                   Said(bytes.failure()),
                   missing ? "make it with vexo /CONFIG there, or name its "
                             "directory as /CHECK /PATH=<dir>"
                           : "name the configuration directory as a run "
                             "finds it, its drive mapped by "
                             "VEXO_DRIVE_<letter>");
      return false;
    }
    const std::size_t size = bytes->size();
    config_ = DecodeConfig(*bytes);
    if (const std::vector<std::string> signs = ForeignSigns(size);
        signs.size() >= 2) {
      std::string found;
      for (const std::string& sign : signs)
        found += (found.empty() ? "" : ", ") + sign;
      report_.Line(Verdict::Problem, kConfigFileName, where,
                   "not a VEXO.CFG: " + found +
                       ": another program's file, or one spoilt",
                   "make it anew with vexo /CONFIG");
      return false;
    }
    if (size < kConfigFileSize) {
      report_.Line(Verdict::Problem, kConfigFileName, where,
                   std::to_string(size) +
                       " bytes, not 466: a run reads blanks and zeros for "
                       "the rest",
                   "set every field with vexo /CONFIG and save");
    } else {
      report_.Line(Verdict::Ok, kConfigFileName, where,
                   size > kConfigFileSize
                       ? "466 bytes, and more after them that a run does not "
                         "read"
                       : "466 bytes");
    }
    CheckAreaCode(where);
    CheckToggles(where);
    return true;
  }

  // What no save of vexo /CONFIG writes, one text a kind: control bytes in
  // a text (the screens take only printable characters), a toggle that is
  // none of the codes 1 to 10, an area code that is no whole number of
  // three digits at most. A record that shows two kinds is no VEXO.CFG
  // with a mistake in it.
  std::vector<std::string> ForeignSigns(std::size_t size) const {
    std::vector<std::string> signs;
    int texts = 0;
    for (int index = kFirstText; index <= kLastText; ++index) {
      const std::string& text =
          config_.String(static_cast<ConfigString>(index));
      texts += std::any_of(text.begin(), text.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7F;
      });
    }
    if (texts > 0) {
      signs.push_back("control bytes in " + std::to_string(texts) + " of its " +
                      std::to_string(kLastText - kFirstText + 1) + " texts");
    }
    // A short file reads zeros for the toggles it lacks: those tell nothing.
    if (size >= kConfigFileSize) {
      int toggles = 0;
      for (int i = 1; i <= kToggleCount; ++i)
        toggles += config_.toggles[i] < 1 || config_.toggles[i] > 10;
      if (toggles > 0) {
        signs.push_back(std::to_string(toggles) + " of its " +
                        std::to_string(kToggleCount) +
                        " toggles none of the codes 1 to 10");
      }
    }
    const std::string& code = config_.AreaCode;
    const std::string_view digits =
        std::string_view(code).substr(code.starts_with('-') ? 1 : 0);
    if (digits.empty() ||
        !std::all_of(digits.begin(), digits.end(),
                     [](char c) { return c >= '0' && c <= '9'; })) {
      signs.push_back("an area code of " + code + ", no whole number");
    } else if (digits.size() > 3) {
      signs.push_back("an area code of " + code + ", more than three digits");
    }
    return signs;
  }

  void CheckAreaCode(const std::string& where) {
    const std::string& code = config_.AreaCode;
    const bool digits =
        !code.empty() && code.size() <= 3 &&
        std::all_of(code.begin(), code.end(),
                    [](char c) { return c >= '0' && c <= '9'; }) &&
        code != "0";
    const std::string subject = FieldName(ConfigString::AreaCode);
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
    for (const ConfigString index : kDirectoryStrings) {
      const std::string& dir = config_.String(index);
      // Where a run never looks, a wrong directory is only a warning.
      const bool used = (index != ConfigString::DropFilePath || drop_file) &&
                        (index != ConfigString::CbvPath || reach_.call_back);
      const bool written =
          index == ConfigString::MiscPath || index == ConfigString::MenuPath;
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
                   entry->kind == HostEntry::Kind::Missing
                       ? Missing(*entry, "no such directory")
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
    const std::string subject = FieldName(ConfigString::MessageInputName);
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
            return IsSectionHeader(line, header, start);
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
    const auto check = [&](bool on, ConfigString string_index,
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
    check(reach_.out_of_area_list, ConfigString::OutOfAreaListName,
          kOutOfAreaExtension, Unit::OutOfAreaList);
    check(reach_.ignore_list, ConfigString::IgnoreListName, kIgnoreExtension,
          Unit::IgnoreList);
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
                            NodeNumber(at(layout.node_line))};
      RewriteDoorPhone(values);
      if (NodeNumberIn(values.node.text()) &&
          HasCallerNumberForm(values.door_phone))
        return type;
    }
    return std::nullopt;
  }

  CheckedNode CheckDropFile() {
    const std::string subject = FieldName(ConfigString::DropFilePath);
    const std::int16_t type = config_.At(Toggle::DropFileType);
    const std::optional<DropFileLayout> layout = DropFileLayoutFor(type);
    if (!layout) {
      report_.Line(Verdict::Warning, subject, config_.DropFilePath,
                   "Drop file type " + ValueName(type) +
                       " reads no drop file: no node, name or number of "
                       "the caller",
                   "choose the drop file the logon door writes");
      return {CheckedNode::From::DropFile, "", std::nullopt, subject,
              config_.DropFilePath};
    }
    const std::string file_name(layout->file_name);
    const std::string name = config_.DropFilePath + file_name;
    const std::string where = Where(files_, name);
    DropFileValues values;
    try {
      values = ReadDropFile(quiet_);
    } catch (const FatalStop& stop) {
      return WithoutDropFile(name, file_name, stop.failure);
    }
    const std::string type_name = ValueName(type);
    const std::optional<std::string> number = NodeNumberIn(values.node.text());
    if (!number) {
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
                       ") is " + Quoted(values.node.text()) +
                       ", not a number: a run takes every node's logon line "
                       "for this caller's",
                   advice);
    } else {
      report_.Line(
          Verdict::Ok, subject, where,
          type_name + ": node " + *number + ", " + Quoted(values.caller_name));
    }
    if (node_option_ && NodeNumberIn(*node_option_) != number) {
      report_.Line(Verdict::Warning, subject, where,
                   "it says node " +
                       (number ? *number : Quoted(values.node.text())) +
                       ", not " + *node_option_ +
                       " as /NODE= says: a run takes the drop file's, and "
                       "so do these checks",
                   "leave /NODE= out once the board has written the drop "
                   "file");
    }
    CheckDoorPhone(values, *layout, where);
    return {CheckedNode::From::DropFile, values.node.text(), number, subject,
            where};
  }

  // The drop file `name` could not be read. Before the node's first call
  // the board has not written it yet: the node is the one /NODE=<n> names.
  CheckedNode WithoutDropFile(const std::string& name,
                              const std::string& file_name,
                              const Failure& failure) {
    const std::string subject = FieldName(ConfigString::DropFilePath);
    const std::string where = Where(files_, name);
    drop_file_ = name;
    const Result<HostEntry> entry = files_.Entry(name);
    if (failure.kind == FailureKind::FileNotFound && entry &&
        entry->link_target.empty()) {
      report_.Line(Verdict::Note, subject, where,
                   "not there yet: the board writes it when the door runs");
    } else {
      report_.Line(Verdict::Problem, subject, where, Said(failure),
                   "the board writes " + file_name +
                       " into the node's door path when a door of that "
                       "type runs: start the logon batch with its door "
                       "code");
    }
    if (!node_option_) return {};
    return {CheckedNode::From::Option, *node_option_,
            NodeNumberIn(*node_option_), "/CHECK", ""};
  }

  void CheckDoorPhone(const DropFileValues& values,
                      const DropFileLayout& layout, const std::string& where) {
    const std::string subject = FieldName(ConfigString::DropFilePath);
    // The number as the file holds it: a run puts the hyphen in.
    std::string read = values.door_phone;
    if (!values.door_exchange.empty()) read[3] = ' ';
    const std::string phone = "the telephone number (line " +
                              std::to_string(layout.phone_line) + ") " +
                              Quoted(read);
    if (HasCallerNumberForm(values.door_phone)) {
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
  }

  // What `name` holds for `node`'s checks, read as a text. Writes nothing.
  LogLook LookAtLog(const std::string& name, const CheckedNode& node) const {
    LogLook look;
    look.name = name;
    Result<TextReader> in = files_.OpenText(name);
    if (!in) {
      if (!Absent(in.failure())) look.unreadable = in.failure();
      return look;
    }
    std::size_t line_no = 0;
    while (!in->AtEnd()) {
      Result<std::string> line = in->ReadLine();
      if (!line) {
        look.unreadable = line.failure();
        return look;
      }
      ++line_no;
      look.colour_codes = look.colour_codes || SkipColourCodes(*line, 0) > 0;
      const LogonLine of = LogonLineOf(*line, node.node);
      look.any_logon = look.any_logon || of != LogonLine::kNone;
      look.other_nodes = look.other_nodes || of == LogonLine::kOtherNode;
      if (of == LogonLine::kThisNode) {
        look.last = std::move(*line);
        look.last_no = line_no;
      }
    }
    look.there = true;
    return look;
  }

  // The board's logs, the node's own, and the one a run reads now.
  void CheckLogs(const CheckedNode& node) {
    const bool multitasking =
        config_.Is(Toggle::MultiTasking, ToggleValue::Yes);
    current_ = LookAtLog(CurrentSysopLog(config_), node);
    previous_ = LookAtLog(PreviousSysopLog(config_), node);
    CheckPlainLog(current_, multitasking ? Verdict::Warning : Verdict::Problem,
                  multitasking ? "the board appends each node's log to it "
                                 "at the node's logoff"
                               : "a run reads it");
    CheckPlainLog(previous_, Verdict::Problem,
                  "a run reads it after the board's daily maintenance");
    if (node.from == CheckedNode::From::Nowhere) {
      report_.Line(Verdict::Warning, "Sysop log", "",
                   "no node to check it for: no drop file, and no /NODE=<n>; "
                   "which log a run reads and its logon line are not checked",
                   "give the node as /CHECK /NODE=<n>");
      return;
    }
    if (node.number) CheckNodeLog(node, multitasking);
    CheckSysopLog(node);
  }

  // A log that is there but no plain file (a directory, a FIFO): the board
  // cannot add to it, and a run that reads it stops.
  void CheckPlainLog(const LogLook& look, Verdict verdict,
                     std::string_view use) {
    if (!look.unreadable) return;
    report_.Line(verdict, "Sysop log", Where(files_, look.name),
                 Said(*look.unreadable) + ": " + std::string(use),
                 "remove what stands there: the board makes the log itself");
  }

  // Whether a log of this board shows a node other than `node`: its own
  // log, or a logon line of it.
  bool OtherNodesShow(const CheckedNode& node) const {
    if (current_.other_nodes || previous_.other_nodes || node_log_.other_nodes)
      return true;
    for (int n = 0; n <= kLastNode; ++n) {
      if (std::to_string(n) == *node.number) continue;
      Result<HostEntry> entry =
          files_.Entry(NodeSysopLog(config_, std::to_string(n)));
      if (entry && entry->kind == HostEntry::Kind::File) return true;
    }
    return false;
  }

  // The node's own log against Multi-Tasking: there while the node runs on
  // a board of several nodes, never on a board of one.
  void CheckNodeLog(const CheckedNode& node, bool multitasking) {
    node_log_ = LookAtLog(NodeSysopLog(config_, node.text), node);
    const std::string where = Where(files_, node_log_.name);
    const std::string subject = "Node log";
    if (!multitasking) {
      if (node_log_.there) {
        report_.Line(Verdict::Problem, subject, where,
                     "a board of several nodes logs each call there, but "
                     "Multi-Tasking is No: a run reads SYSOP.LOG, which "
                     "holds an earlier call",
                     "set Multi-Tasking to Yes");
      } else {
        report_.Line(Verdict::Ok, subject, where,
                     "none, as Multi-Tasking No expects");
      }
      return;
    }
    if (node_log_.unreadable) {
      report_.Line(Verdict::Problem, subject, where,
                   Said(*node_log_.unreadable) + ": a run stops on it",
                   "remove what stands there: the node makes its log when "
                   "it starts");
      return;
    }
    if (node_log_.there) {
      idle_ = node_log_.last_no == 0;
      report_.Line(Verdict::Ok, subject, where,
                   idle_ ? "there, as Multi-Tasking Yes expects; no call "
                           "on the node now"
                         : "there, as Multi-Tasking Yes expects");
      return;
    }
    const bool several = OtherNodesShow(node);
    if (several && current_.last_no == 0 && previous_.last_no == 0) {
      strange_ = true;
      report_.Line(
          Verdict::Problem, node.subject, node.where,
          node.Named() + ": is it a node of this board? There is no " +
              node_log_.name + ", and no logon line of " + node.Name() +
              " in " + CurrentSysopLog(config_) + " or " +
              PreviousSysopLog(config_),
          node.from == CheckedNode::From::Option
              ? "give a node of this board"
              : "set Drop File on the path screen of vexo /CONFIG to the "
                "directory the board writes this node's drop file in");
      return;
    }
    stopped_ = true;
    if (several) {
      report_.Line(Verdict::Warning, subject, where,
                   node.Name() +
                       "'s log is there only while the node runs: check "
                       "with the node started");
      return;
    }
    report_.Line(Verdict::Warning, subject, where,
                 "none: a board of one node logs to SYSOP.LOG, and a node "
                 "of a board of several has its log only while it runs",
                 "set Multi-Tasking to No on a board of one node; else check "
                 "with the node started");
  }

  // Whether the failure of the log a run reads has been told already: a
  // log that is no plain file, or the log of a node that is not running.
  bool Told(const std::string& name, const Failure& failure) const {
    for (const LogLook* look : {&current_, &previous_, &node_log_}) {
      if (look->name == name && look->unreadable) return true;
    }
    return stopped_ && Absent(failure);
  }

  void CheckSysopLog(const CheckedNode& node) {
    const std::string picked = PickedSysopLog(
        config_, ReadDailyDate(quiet_), session_.host.clock.Now(), node.text);
    SysopLogChoice chosen = ChooseSysopLog(quiet_, picked, node.node);
    const std::string subject = "Sysop log";
    const std::string where = Where(files_, chosen.name);
    if (chosen.unopened || chosen.stop) {
      const Failure& failure =
          chosen.unopened ? *chosen.unopened : chosen.stop->failure;
      if (Told(chosen.name, failure)) return;
      report_.Line(Verdict::Problem, subject, where,
                   "the log a run reads now: " + Said(failure),
                   "a run stops on it; check RG Sysop Log, Renegade Main and "
                   "Multi-Tasking");
      return;
    }
    const bool usual = chosen.name == UsualSysopLog(config_, node.text);
    report_.Line(Verdict::Ok, subject, where,
                 std::string("the log a run reads now: ") +
                     (chosen.scan.logon_of_node
                          ? (usual ? "it holds " + node.Name() + "'s logon line"
                                   : "the board's daily maintenance moved " +
                                         node.Name() + "'s logon line there")
                          : "the log VEXO.DDF picks"));
    const LogLook look = LookAtLog(chosen.name, node);
    if (look.colour_codes) {
      report_.Line(Verdict::Note, subject, where,
                   "the board keeps its colour codes (^0 to ^9) in the log: "
                   "a logon line's columns count as the board shows it");
    }
    if (look.last_no == 0) {
      // Between calls the node's log holds no logon line: the last line
      // tells where the node's latest one is.
      if (idle_ || stopped_) return;
      report_.Line(Verdict::Warning, subject, where,
                   look.any_logon
                       ? "no logon line of " + node.Name() +
                             ": a run takes the last caller ID of any "
                             "node's call"
                       : "none of the board's logon lines: a run takes "
                         "the last caller ID in it",
                   "check Multi-Tasking and the node's drop file");
      return;
    }
    CheckLogonLine(look.last, look.last_no, where);
  }

  void CheckLogonLine(const std::string& line, std::size_t line_no,
                      const std::string& where) {
    const std::string subject = "Sysop log";
    const std::string at = "logon line " + std::to_string(line_no);
    // Columns as the board shows the line, as a run counts them.
    const std::optional<std::size_t> mark = LastMarkPosition(line);
    const LogScan scan = ScanLogonLine(line);
    if (scan.found) {
      report_.Line(Verdict::Ok, subject, where,
                   at + ": the mark starts in column " + std::to_string(*mark) +
                       ", caller ID " + Quoted(scan.raw));
      return;
    }
    if (mark) {
      report_.Line(Verdict::Problem, subject, where,
                   at + ": the mark starts in column " + std::to_string(*mark) +
                       ", outside 41 to 65: a run reads no number for this "
                       "call",
                   "the board's logon line is that long at 115200 bps with "
                   "a two-digit hour and day, or on node 10 and up");
      return;
    }
    report_.Line(Verdict::Warning, subject, where,
                 at + ": no \"Number: \" or \"(Keyboard)\": a call without "
                      "caller ID gets no number",
                 "check that the modem reports caller ID to the board");
  }

  void CheckMenus() {
    const std::string subject = FieldName(ConfigString::MainMenuName);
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
      report_.Line(
          Verdict::Problem, subject, where,
          entry ? Missing(*entry, "no such menu") : Said(entry.failure()),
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
    const std::string config_where = session_.InConfigDir(kConfigFileName);
    const std::string& level = config_.ValidatedSubscription;
    const char letter = level.empty() ? '\0' : AsciiUpper(level[0]);
    if (level.size() != 1 || letter < 'A' || letter > 'Z') {
      report_.Line(Verdict::Problem,
                   FieldName(ConfigString::ValidatedSubscription), config_where,
                   Quoted(level) +
                       " is no letter A to Z: the board says "
                       "\"Correct. You are now validated.\" and "
                       "changes nothing",
                   "type a letter on the access screen of vexo /CONFIG");
    } else {
      report_.Line(Verdict::Ok, FieldName(ConfigString::ValidatedSubscription),
                   config_where, std::string(1, letter));
    }
    if (config_.AutoValidationPassword.empty()) {
      report_.Line(Verdict::Problem,
                   FieldName(ConfigString::AutoValidationPassword),
                   config_where, "empty: no caller can ever type it",
                   "set it on the access screen of vexo /CONFIG");
    } else {
      report_.Line(Verdict::Ok, FieldName(ConfigString::AutoValidationPassword),
                   config_where, "set");
    }
  }

  // Whether the command line starts with the call-back batch's own name
  // (a directory before it or not, ".BAT" after it or not): the board puts
  // the directory and the batch in front of it all the same.
  bool NamesTheBatch(std::string_view line) const {
    line.remove_prefix(std::min(line.find_first_not_of(' '), line.size()));
    std::string_view word = line.substr(0, line.find(' '));
    word.remove_prefix(std::min(word.find_last_of("\\/:") + 1, word.size()));
    std::string first = AsciiUpper(word);
    if (first.ends_with(kBatchExtension))
      first.resize(first.size() - kBatchExtension.size());
    return !first.empty() && first == AsciiUpper(config_.CbvBatchName);
  }

  void CheckCallBack() {
    if (!reach_.call_back) return;
    const std::string command = CallBackCommand(config_);
    const std::string config_where = session_.InConfigDir(kConfigFileName);
    const bool names_batch = NamesTheBatch(config_.CbvCommandLine);
    if (names_batch) {
      const Field* field = FieldOf(ConfigString::CbvCommandLine);
      report_.Line(Verdict::Warning, FieldName(ConfigString::CbvCommandLine),
                   config_where,
                   Quoted(config_.CbvCommandLine) +
                       " starts with the batch's own name: the board runs " +
                       Quoted(command.substr(0, kBoardOptionsWidth)),
                   "the field holds only the batch's arguments (" +
                       std::to_string(field ? field->width : 0) +
                       " characters), such as %1 %2, which the board makes the "
                       "caller's first and last names; " +
                       FieldName(ConfigString::CbvPath) + " and " +
                       FieldName(ConfigString::CbvBatchName) +
                       " give the batch");
    }
    if (command.size() > kBoardOptionsWidth) {
      report_.Line(Verdict::Problem, FieldName(ConfigString::CbvCommandLine),
                   config_where,
                   Quoted(command) + " is " + std::to_string(command.size()) +
                       " characters: the board cuts it to " +
                       Quoted(command.substr(0, kBoardOptionsWidth)),
                   "keep the CBV directory, batch and command line within "
                   "50 characters");
    } else if (!names_batch) {
      report_.Line(Verdict::Ok, FieldName(ConfigString::CbvCommandLine),
                   config_where,
                   Quoted(command) +
                       ", within the 50 characters the board "
                       "reads");
    }
    const std::string batch = CallBackBatchFile(config_);
    Result<HostEntry> entry = files_.Entry(batch);
    if (!entry || entry->kind != HostEntry::Kind::File) {
      report_.Line(
          Verdict::Problem, FieldName(ConfigString::CbvBatchName),
          Where(files_, batch),
          entry ? Missing(*entry, "no such batch") : Said(entry.failure()),
          "put the call-back batch in the CBV directory");
    } else {
      report_.Line(Verdict::Ok, FieldName(ConfigString::CbvBatchName),
                   Where(files_, batch), "there");
    }
  }

  // What the board does with the menu a run wrote.
  std::string MenuVariant(const std::string& name) const {
    std::optional<std::string> menu = overlay_.Kept(name);
    if (!menu) return "no menu: the board goes on as the logon menu says";
    switch (ReadMenuVariant(*menu, config_.At(Toggle::CbvDoorFileType))) {
      case MenuVariant::Validated:
        return "validates the caller";
      case MenuVariant::EndCall:
        return "ends the call";
      case MenuVariant::CallBack:
        return "calls the caller back";
      case MenuVariant::None:
      case MenuVariant::DisplayOnly:
        break;
    }
    return "shows the display file only";
  }

  // Where the node's latest logon line is, in its own log, SYSOP.LOG or
  // SYSOP1.LOG, newest first; nullptr when none holds one.
  const LogLook* LatestLogon() const {
    for (const LogLook* look : {&node_log_, &current_, &previous_})
      if (look->last_no > 0) return look;
    return nullptr;
  }

  // The last line when no call is on the node: what a run would read now
  // is no caller's, so the node's latest logon line is named instead.
  void NoCallNow(const CheckedNode& node) {
    std::string finding = "no call is on " + node.Name() + " now (" +
                          (idle_ ? "its log holds no logon line yet"
                                 : "its log is there only while it runs") +
                          ")";
    if (const LogLook* latest = LatestLogon()) {
      finding += "; its latest logon line is " + LogonLineAt(files_, *latest);
    } else {
      finding += "; no log holds a logon line of it yet";
    }
    report_.Line(Verdict::Note, "Next run", Where(files_, node_log_.name),
                 finding,
                 "a run during a call reads that call's logon line in the "
                 "node's log");
  }

  void TryRun(const CheckedNode& node) {
    const std::string subject = "Next run";
    const std::string menu = OutputMenuFile(config_);
    if (!drop_file_.empty()) {
      // Before the first call: the run would stop on the drop file at once.
      report_.Line(
          Verdict::Note, subject, Where(files_, drop_file_),
          "not tried: a run needs the drop file, then " +
              (node.number ? node.Name() + "'s logon line in " +
                                 UsualSysopLog(config_, node.text)
                           : std::string("the logon line of its node")));
      return;
    }
    try {
      quiet_.log.Open(overlay_, quiet_.host.clock,
                      quiet_.InConfigDir(kActivityLogName));
      if (!LoadConfigForRun(quiet_)) return;
      const CallerRunOutcome outcome = RunCallerIdentification(quiet_);
      quiet_.log.Close();
      if (idle_ || stopped_) {
        NoCallNow(node);
        return;
      }
      if (strange_) {
        report_.Line(Verdict::Note, subject, Where(files_, menu),
                     "a run now takes the caller ID of another node's call: " +
                         node.Named() + ", which no log of the board shows");
        return;
      }
      std::string finding = "the latest caller is " + outcome.caller.number +
                            ", " + outcome.message_type;
      if (!outcome.section_found) finding += " (no such section)";
      finding += "; menu " + config_.OutputMenuName + " " + MenuVariant(menu);
      report_.Line(outcome.section_found ? Verdict::Ok : Verdict::Warning,
                   subject, Where(files_, menu),
                   finding + " (tried with the writes kept in memory)");
    } catch (const FatalStop& stop) {
      if (stopped_ && stop.failure.dos_name == node_log_.name &&
          Absent(stop.failure)) {
        NoCallNow(node);
        return;
      }
      if (Told(stop.failure.dos_name, stop.failure)) {
        report_.Line(Verdict::Note, subject, Where(files_, menu),
                     "not tried to its end: a run stops on " +
                         stop.failure.dos_name + ", as said above");
        return;
      }
      report_.Line(
          Verdict::Problem, subject, Where(files_, menu),
          "a run now stops: " + FatalStopLine(stop) + "; " + CauseLine(stop),
          "see the lines above");
    }
  }

  Session& session_;
  // /NODE=<n>, the node checked before the board has written a drop file.
  const std::optional<std::string> node_option_;
  const FileSystem& files_;
  MemoryOverlayFileSystem overlay_;
  // The screen, the streams and the system log of the run tried: its stop
  // is this report's to tell.
  HiddenConsole hidden_;
  DiscardedStreams discarded_;
  const NoSystemLog no_log_;
  Session quiet_;
  Report report_;
  ConfigRecord config_;
  Reach reach_{};
  // The drop file a run needs and the board has not written yet; empty
  // when it could be read.
  std::string drop_file_;
  // SYSOP.LOG, SYSOP1.LOG and the node's own log as the checks found them.
  LogLook current_, previous_, node_log_;
  // A board of several nodes: the node's log is there and holds no logon
  // line (idle_: the node waits for a call), or is not there (stopped_:
  // the node is not running).
  bool idle_ = false;
  bool stopped_ = false;
  // The node is none that the board's logs show.
  bool strange_ = false;
};

}  // namespace

bool IsCheckTail(std::string_view tail) {
  return tail.starts_with(kCheckOption);
}

int RunCheck(Session& session, std::string_view tail) {
  // Only the option's leading characters count; then "/PATH=<dir>" (the
  // current directory without it) and "/NODE=<n>", in either order. A
  // directory may hold blanks: it runs to a "/NODE=" after it, or to the
  // end.
  std::string_view rest = tail.substr(std::min(tail.find(' '), tail.size()));
  session.config_dir = ".\\";
  std::optional<std::string> node;
  Report report(session.host.streams);
  for (;;) {
    rest.remove_prefix(std::min(rest.find_first_not_of(' '), rest.size()));
    if (rest.empty()) break;
    if (rest.starts_with(kNodeOption)) {
      const std::size_t end = std::min(rest.find(' '), rest.size());
      node = std::string(
          rest.substr(kNodeOption.size(), end - kNodeOption.size()));
      rest.remove_prefix(end);
      if (!NodeNumberIn(*node)) {
        report.Line(
            Verdict::Problem, "/CHECK", "",
            Quoted(std::string(kNodeOption) + *node) + " names no node number",
            "give the node's number, as the board's %N gives it");
        return report.End();
      }
    } else if (rest.starts_with(kPathOption)) {
      const std::size_t end =
          std::min(rest.find(" " + std::string(kNodeOption)), rest.size());
      session.config_dir = AsDirectory(std::string(
          rest.substr(kPathOption.size(), end - kPathOption.size())));
      rest.remove_prefix(end);
    } else {
      report.Line(Verdict::Problem, "/CHECK", "",
                  Quoted(rest) + " is neither /PATH= nor /NODE=",
                  "give /CHECK alone for the current directory, or /CHECK "
                  "/PATH=<configuration directory>, and /NODE=<n> before "
                  "the node's first call");
      return report.End();
    }
  }
  Checker checker(session, node ? NodeNumberIn(*node) : std::nullopt);
  return checker.Run();
}

}  // namespace vexo
