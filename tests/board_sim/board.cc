#include "board_sim/board.h"

#include <cstdio>
#include <ctime>
#include <filesystem>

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

Board::Board(SysopLog log, Moment start) : log_(log), now_(start) {
  fs::copy(support::SourceDir() + "/examples/board", dir_.path(),
           fs::copy_options::recursive | fs::copy_options::copy_symlinks);
  log_date_ = Date(start);
  for (int node : {1, 2})
    if (fs::exists(dir_.Path(NodeLog(node)))) LogOff(node);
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

void Board::AppendNodeLog(int node, const std::string& line) {
  dir_.Write(NodeLog(node), dir_.Read(NodeLog(node)) + Line(line));
}

void Board::LogOn(int node, const Caller& caller) {
  const std::string n = std::to_string(node);
  std::string mark = "(Keyboard)";
  if (!caller.caller_id.empty()) {
    mark = "(" + std::to_string(caller.speed) +
           (caller.reliable ? "/Reliable" : "") +
           " baud) Number: " + caller.caller_id;
  }
  AppendNodeLog(node, "");
  AppendNodeLog(
      node, "^3Logon node " + n + "^5 [" + TimeAndDate(now_) + "]^4 " + mark);
  if (Date(now_) != log_date_) {
    // The daily maintenance, after the day's first logon line.
    fs::rename(dir_.Path("RG/LOGS/SYSOP.LOG"), dir_.Path("RG/LOGS/SYSOP1.LOG"));
    log_date_ = Date(now_);
    dir_.Write(
        "RG/LOGS/SYSOP.LOG",
        "\r\n              Renegade SysOp log for " + log_date_ + "\r\n\r\n");
  }
  AppendNodeLog(node, "^3" + std::to_string(next_user_++) + "^4 -- ^0" +
                          caller.name + "^4 -- ^3Today 1");

  std::vector<std::string> drop =
      support::SplitCrLf(support::Sample("RG/DOOR.SYS"));
  drop.at(1) = std::to_string(caller.speed);
  drop.at(3) = n;
  drop.at(9) = caller.name;
  drop.at(11) = caller.phone;
  drop.at(12) = caller.phone;
  drop.at(35) = caller.name;
  std::string bytes;
  for (const auto& line : drop) bytes += line + "\r\n";
  dir_.Write("RG/NODE" + n + "/DOOR.SYS", bytes);

  AppendNodeLog(node, "   Opened door C:\\RG\\VEXO\\VEXOLOGN.BAT " + n +
                          " on " + Date(now_) + " at " + Time(now_, true));
}

void Board::LogOff(int node) {
  AppendNodeLog(node, "   Returned on " + Date(now_) + " at " +
                          Time(now_, true) + ". Spent 2 seconds.");
  AppendNodeLog(node, "^4Read: ^30^4 / Time on: ^32");
  AppendNodeLog(node, "^3Logoff^5 [" + TimeAndDate(now_) + "]");
  dir_.Write("RG/LOGS/SYSOP.LOG",
             dir_.Read("RG/LOGS/SYSOP.LOG") + dir_.Read(NodeLog(node)));
  fs::remove(dir_.Path(NodeLog(node)));
}

MenuVisit Board::RunMenu(int node) const {
  MenuVisit visit;
  const std::string file =
      FindFile(dir_, "RG/MENUS", "TARNWEB" + std::to_string(node) + ".MNU");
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
