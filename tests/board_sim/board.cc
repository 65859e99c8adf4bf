#include "board_sim/board.h"

#include <cstdio>
#include <ctime>
#include <filesystem>

#include "config/config_record.h"
#include "support/process.h"
#include "support/samples.h"

namespace vexo::board_sim {
namespace {

namespace fs = std::filesystem;

std::string Upper(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

std::tm Broken(const Moment& m) {
  std::tm t{};
  t.tm_year = m.year - 1900;
  t.tm_mon = m.month - 1;
  t.tm_mday = m.day;
  t.tm_hour = m.hour;
  t.tm_min = m.minute;
  const std::time_t seconds = timegm(&t);
  gmtime_r(&seconds, &t);
  return t;
}

// MM-DD-YYYY, as the board dates its logs and doors.
std::string Date(const Moment& m) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d-%02d-%04d", m.month, m.day, m.year);
  return text;
}

// "9:05 PM", the hour without a leading zero.
std::string Time(const Moment& m, bool lower) {
  const int hour = m.hour % 12 == 0 ? 12 : m.hour % 12;
  char text[16];
  std::snprintf(text, sizeof text, "%d:%02d %s", hour, m.minute,
                m.hour < 12 ? (lower ? "am" : "AM") : (lower ? "pm" : "PM"));
  return text;
}

// "9:05 PM  Thu Mar 18, 1999", the time and date of a logon line.
std::string TimeAndDate(const Moment& m) {
  static const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed",
                                      "Thu", "Fri", "Sat"};
  static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr",
                                        "May", "Jun", "Jul", "Aug",
                                        "Sep", "Oct", "Nov", "Dec"};
  const std::tm t = Broken(m);
  char text[64];
  std::snprintf(text, sizeof text, "%s  %s %s %d, %d", Time(m, false).c_str(),
                kDays[t.tm_wday], kMonths[t.tm_mon], t.tm_mday,
                t.tm_year + 1900);
  return text;
}

std::string NodeLog(int node) {
  const std::string n = std::to_string(node);
  return "RG/TEMP" + n + "/TEMPLOG." + n;
}

// The file `name` in `dir` of the tree, matched without regard to case as
// the board's DOS does; empty when there is none.
std::string FindFile(const support::TempDir& tree, const std::string& dir,
                     const std::string& name) {
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(tree.Path(dir), ec)) {
    if (Upper(entry.path().filename().string()) == Upper(name))
      return entry.path().string();
  }
  return {};
}

}  // namespace

Decision DecisionOf(const MenuVisit& visit) {
  if (!visit.menu) return Decision::NoMenu;
  if (visit.hung_up) return Decision::CutOff;
  if (visit.door) return Decision::CalledBack;
  if (visit.validated) return Decision::Validated;
  return Decision::Other;
}

const char* DecisionName(Decision decision) {
  switch (decision) {
    case Decision::NoMenu:
      return "no menu";
    case Decision::Validated:
      return "validated";
    case Decision::CutOff:
      return "cut off";
    case Decision::CalledBack:
      return "called back";
    case Decision::Other:
      break;
  }
  return "neither validated, cut off nor called back";
}

Board::Board(SysopLog log, Moment start, Nodes nodes)
    : log_(log), nodes_(nodes), now_(start) {
  fs::copy(support::SourceDir() + "/examples/board", dir_.path(),
           fs::copy_options::recursive | fs::copy_options::copy_symlinks);
  log_date_ = Date(start);
  for (int node : {1, 2})
    if (fs::exists(dir_.Path(NodeLog(node)))) {
      nodes_ = Nodes::Two;  // the calls in progress end as on two nodes
      LogOff(node);
    }
  nodes_ = nodes;
  if (nodes_ == Nodes::One) {
    const std::string cfg = "RG/VEXO/NODE1/VEXO.CFG";
    ConfigRecord record = DecodeConfig(dir_.Read(cfg));
    record.At(Toggle::MultiTasking) = static_cast<std::int16_t>(ToggleValue::No);
    dir_.Write(cfg, EncodeConfig(record));
  }
}

long long Board::UnixTime() const {
  std::tm t{};
  t.tm_year = now_.year - 1900;
  t.tm_mon = now_.month - 1;
  t.tm_mday = now_.day;
  t.tm_hour = now_.hour;
  t.tm_min = now_.minute;
  return static_cast<long long>(timegm(&t));
}

std::string Board::Line(const std::string& line) const {
  if (log_ == SysopLog::ColourCodesKept) return line + "\r\n";
  std::string stripped;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '^' && i + 1 < line.size() && line[i + 1] >= '0' &&
        line[i + 1] <= '9') {
      ++i;  // a colour code: ^ and one digit
    } else {
      stripped += line[i];
    }
  }
  return stripped + "\r\n";
}

std::string Board::Log(int node) const {
  return nodes_ == Nodes::One ? "RG/LOGS/SYSOP.LOG" : NodeLog(node);
}

void Board::AppendLog(int node, const std::string& line) {
  const std::string log = Log(node);
  dir_.Write(log, (fs::exists(dir_.Path(log)) ? dir_.Read(log) : "") +
                      Line(line));
}

void Board::DailyMaintenance(int node) {
  // On several nodes the maintaining node's log, with its logon line, goes
  // into SYSOP.LOG first and starts again empty.
  if (nodes_ == Nodes::Two) {
    dir_.Write("RG/LOGS/SYSOP.LOG",
               dir_.Read("RG/LOGS/SYSOP.LOG") + dir_.Read(NodeLog(node)));
    dir_.Write(NodeLog(node), "");
  }
  // The backups shift, and SYSOP.LOG becomes SYSOP1.LOG.
  if (fs::exists(dir_.Path("RG/LOGS/SYSOP1.LOG")))
    fs::rename(dir_.Path("RG/LOGS/SYSOP1.LOG"), dir_.Path("RG/LOGS/SYSOP2.LOG"));
  fs::rename(dir_.Path("RG/LOGS/SYSOP.LOG"), dir_.Path("RG/LOGS/SYSOP1.LOG"));
  log_date_ = Date(now_);
  dir_.Write("RG/LOGS/SYSOP.LOG",
             "\r\n              Renegade SysOp log for " + log_date_ + "\r\n\r\n");
}

void Board::LogOn(int node, const Caller& caller) {
  const std::string n = std::to_string(node);
  caller_[node] = caller;
  // A remote call without caller ID gets neither mark.
  std::string mark = "(Keyboard)";
  if (!caller.at_keyboard) {
    mark = "(" + std::to_string(caller.speed) +
           (caller.reliable ? "/Reliable" : "") + " baud)";
    if (!caller.caller_id.empty()) mark += " Number: " + caller.caller_id;
  }
  AppendLog(node, "");
  AppendLog(node,
            "^3Logon node " + n + "^5 [" + TimeAndDate(now_) + "]^4 " + mark);
  // The daily maintenance, at the board's first logon of a day, after
  // that logon line.
  if (Date(now_) != log_date_) DailyMaintenance(node);
  AppendLog(node, "^3" + std::to_string(next_user_++) + "^4 -- ^0" +
                      caller.name + "^4 -- ^3Today 1");
}

void Board::WriteDropFile(int node) {
  const Caller& caller = caller_[node];
  std::vector<std::string> drop =
      support::SplitCrLf(support::Sample("RG/DOOR.SYS"));
  drop.at(1) = std::to_string(caller.speed);
  drop.at(3) = std::to_string(node);
  drop.at(9) = caller.name;
  drop.at(11) = caller.phone;
  drop.at(12) = caller.phone;
  drop.at(35) = caller.name;
  std::string bytes;
  for (const auto& line : drop) bytes += line + "\r\n";
  dir_.Write("RG/NODE" + std::to_string(node) + "/DOOR.SYS", bytes);
}

LogonMenuRun Board::EnterLogonMenu(int node) {
  LogonMenuRun run;
  const std::string n = std::to_string(node);
  const std::vector<std::string> lines =
      support::SplitCrLf(dir_.Read("RG/MENUS/LOGON.MNU"));
  if (lines.size() < 15) return run;
  run.fallback = lines[8];
  // Every FIRSTCMD record whose ACS the caller holds, in order: an empty
  // ACS, or N<node> on that node only. -^ ends the run.
  for (std::size_t at = 15; at + 7 <= lines.size(); at += 7) {
    if (lines[at + 2] != "FIRSTCMD") continue;
    const std::string& access = lines[at + 3];
    if (!access.empty() && access != "N" + n) continue;
    const std::string& command = lines[at + 4];
    const std::string argument = lines[at + 5].substr(0, 50);
    if (command == "-^") {
      run.next_menu = argument;  // -^ expands no codes
      break;
    }
    if (command.size() != 2 || command[0] != 'D') continue;
    std::string line = argument;
    for (std::size_t p = line.find("%N"); p != std::string::npos;
         p = line.find("%N", p))
      line.replace(p, 2, n);
    run.door_code = command;
    const std::size_t blank = line.find(' ');
    run.batch = line.substr(0, blank);
    for (std::size_t from = blank; from != std::string::npos;) {
      const std::size_t start = line.find_first_not_of(' ', from);
      if (start == std::string::npos) break;
      from = line.find(' ', start);
      run.args.push_back(line.substr(start, from - start));
    }
    // Only a door of the drop file's own type writes it.
    if (command == "DG") WriteDropFile(node);
    AppendLog(node, "   Opened door " + line + " on " + Date(now_) + " at " +
                        Time(now_, true));
  }
  return run;
}

void Board::LogOff(int node) {
  AppendLog(node, "   Returned on " + Date(now_) + " at " + Time(now_, true) +
                      ". Spent 2 seconds.");
  AppendLog(node, "^4Read: ^30^4 / Time on: ^32");
  AppendLog(node, "^3Logoff^5 [" + TimeAndDate(now_) + "]");
  if (nodes_ == Nodes::One) return;
  dir_.Write("RG/LOGS/SYSOP.LOG",
             dir_.Read("RG/LOGS/SYSOP.LOG") + dir_.Read(NodeLog(node)));
  fs::remove(dir_.Path(NodeLog(node)));
}

MenuVisit Board::RunMenu(int node) const {
  // The logon menu's -^ record for the node, read again as the board does.
  const std::vector<std::string> lines =
      support::SplitCrLf(dir_.Read("RG/MENUS/LOGON.MNU"));
  for (std::size_t at = 15; at + 7 <= lines.size(); at += 7) {
    if (lines[at + 3] == "N" + std::to_string(node) && lines[at + 4] == "-^")
      return RunMenu(lines[at + 5]);
  }
  return {};
}

MenuVisit Board::RunMenu(const std::string& menu) const {
  MenuVisit visit;
  const std::string file = FindFile(dir_, "RG/MENUS", menu + ".MNU");
  if (file.empty()) return visit;
  visit.menu = true;
  const std::vector<std::string> lines =
      support::SplitCrLf(support::ReadHostFile(file));
  // A 15-line header, then 7-line records: long and short description,
  // keys, access, command, argument, flags.
  for (std::size_t at = 15; at + 7 <= lines.size(); at += 7) {
    if (lines[at + 2] != "FIRSTCMD") continue;
    const std::string& command = lines[at + 4];
    const std::string& argument = lines[at + 5];
    if (command == "-F") {
      // A name without an extension is the board's .ASC display file.
      const std::string name = argument.find('.') == std::string::npos
                                   ? argument + ".ASC"
                                   : argument;
      const std::string shown = FindFile(dir_, "RG/MISC", name);
      visit.shown_names.push_back(argument);
      visit.shown.push_back(shown.empty() ? std::string()
                                          : support::ReadHostFile(shown));
    } else if (command == "OA") {
      visit.validated = argument;
    } else if (command == "HI") {
      visit.hung_up = true;
      break;
    } else if (command.size() == 2 && command[0] == 'D') {
      visit.door = command + " " + argument;
    } else if (command == "-^") {
      visit.next_menu = argument;
      break;
    }
  }
  return visit;
}

}  // namespace vexo::board_sim
