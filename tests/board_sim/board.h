// tests/board_sim/board.h: the board's side of a call on a copy of the
// example board (two nodes, or its node 1 alone), as Renegade writes its
// files: the logon line at the start of each call (in SYSOP.LOG on one
// node, in the node's log on several), the daily maintenance at the
// board's first logon of a day, the logon menu with its door (which writes
// the drop file) and its jump to the node's menu, the merge of the node log
// into SYSOP.LOG at logoff, and the output menu run as the board runs it.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace vexo::board_sim {

struct Moment {
  int year, month, day, hour, minute;
};

// A caller as the board and the modem know him.
struct Caller {
  std::string name;       // as the drop file holds it: "JOHN SMITH"
  std::string phone;      // the number he gave, as DOOR.SYS holds it
  std::string caller_id;  // after the modem's NMBR = : digits, "P" or "O";
                          // empty when the modem reported none
  int speed = 14400;
  bool reliable = false;     // an error-corrected connection
  bool at_keyboard = false;  // a logon at the board's own keyboard
};

// What the logon menu's FIRSTCMD records did for a node: the door they
// ran (its command line with the node put in for %N), and the menu -^
// sent the caller to next.
struct LogonMenuRun {
  std::string door_code;          // "DG", ...
  std::string batch;              // the DOS name of the program the door ran
  std::vector<std::string> args;  // its arguments
  std::string next_menu;          // empty: no -^ record for the node
  std::string fallback;           // the logon menu's fallback menu
};

// What the board does with the output menu of a node: the menu's
// FIRSTCMD records in order, up to a hang-up or a jump to another menu.
struct MenuVisit {
  bool menu = false;               // the menu file was there
  std::vector<std::string> shown;  // the files shown (-F), as the caller sees
                                   // them: the bytes of the MISC file
  std::vector<std::string> shown_names;  // their names in the menu
  std::optional<std::string> validated;  // OA's argument: password;level
  bool hung_up = false;                  // HI
  std::optional<std::string> door;  // the call-back door: command, argument
  std::string next_menu;            // where -^ sends the caller
};

enum class Decision { NoMenu, Validated, CutOff, CalledBack, Other };
Decision DecisionOf(const MenuVisit& visit);
const char* DecisionName(Decision decision);

class Board {
 public:
  enum class SysopLog { ColourCodesStripped, ColourCodesKept };
  // The example board's two nodes, or its node 1 alone with Multi-Tasking
  // No in node 1's VEXO.CFG, as the board of one node it then is.
  enum class Nodes { One, Two };

  // A copy of examples/board, links kept, with the calls in progress there
  // ended (logged off) at `start`.
  Board(SysopLog log, Moment start, Nodes nodes = Nodes::Two);

  // The board's drive C:.
  const std::string& DriveC() const { return dir_.path(); }
  const support::TempDir& dir() const { return dir_; }

  void SetTime(Moment moment) { now_ = moment; }
  long long UnixTime() const;

  // A caller logs on at `node`: the logon line goes to the log (the
  // board's first logon of a day then runs the daily maintenance), then
  // the caller's user line.
  void LogOn(int node, const Caller& caller);
  // The board's logon menu (RG\MENUS\LOGON.MNU) entered on `node`: its
  // door record writes the drop file of its own type (DOOR.SYS for DG, the
  // only type the example board uses) and logs the door; the test then runs
  // the door's program as the emulator does, and the board goes on to the
  // menu the node's -^ record names.
  LogonMenuRun EnterLogonMenu(int node);
  // The board after the logon batch: it runs `menu` (the output menu the
  // logon menu sends `node` to).
  MenuVisit RunMenu(const std::string& menu) const;
  // The same for the menu the logon menu sends `node` to.
  MenuVisit RunMenu(int node) const;
  // The caller logs off: on several nodes the node log is merged into
  // SYSOP.LOG.
  void LogOff(int node);

 private:
  void AppendLog(int node, const std::string& line);
  std::string Log(int node) const;  // the log a node's lines go to
  void DailyMaintenance(int node);
  void WriteDropFile(int node);
  std::string Line(const std::string& line) const;  // colour codes as set

  support::TempDir dir_;
  SysopLog log_;
  Nodes nodes_;
  Moment now_;
  Caller caller_[3];  // the caller online at each node
  std::string log_date_;  // the date SYSOP.LOG was started for
  int next_user_ = 1240;
};

}  // namespace vexo::board_sim
