// tests/board_sim/board.h: the board's side of a call on a copy of the
// example board (two nodes), as Renegade writes its files: the logon line in
// the node's log, the daily maintenance at the first logon of a day, the
// drop file, the merge of the node log into SYSOP.LOG at logoff, and the
// output menu run as the board runs it.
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
                          // empty for a logon at the board's keyboard
  int speed = 14400;
  bool reliable = false;  // an error-corrected connection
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

  // A copy of examples/board, links kept, with the two calls in progress
  // there ended (logged off) at `start`.
  Board(SysopLog log, Moment start);

  // The board's drive C:.
  const std::string& DriveC() const { return dir_.path(); }
  const support::TempDir& dir() const { return dir_; }

  void SetTime(Moment moment) { now_ = moment; }
  long long UnixTime() const;

  // A caller logs on at `node`: the logon line goes to the node log (the
  // first logon of a day then renames SYSOP.LOG to SYSOP1.LOG), the drop
  // file is written, and the door line of the logon batch is logged. The
  // test then runs the batch as the emulator does.
  void LogOn(int node, const Caller& caller);
  // The board after the logon batch: it runs the node's output menu.
  MenuVisit RunMenu(int node) const;
  // The caller logs off: the node log is merged into SYSOP.LOG.
  void LogOff(int node);

 private:
  void AppendNodeLog(int node, const std::string& line);
  std::string Line(const std::string& line) const;  // colour codes as set

  support::TempDir dir_;
  SysopLog log_;
  Moment now_;
  std::string log_date_;  // the date SYSOP.LOG was started for
  int next_user_ = 1240;
};

}  // namespace vexo::board_sim
