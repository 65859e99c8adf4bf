// A day of calls on the two-node example board, rehearsed the way the board
// and dosemu2 run VEXO: the board writes its logs and drop files, runs the
// shipped logon batch, whose UNIX line starts the shipped wrapper as dosemu2
// starts a host program (on a pseudo-terminal, in dosemu2's own current
// directory, with the launch script's environment only), and then runs the
// menu VEXO wrote. Each caller's decision is read from that menu.
#include <filesystem>
#include <map>
#include <string>

#include "board_sim/board.h"
#include "board_sim/dosemu.h"
#include "gtest/gtest.h"
#include "support/process.h"
#include "support/temp_dir.h"

namespace vexo::board_sim {
namespace {

namespace fs = std::filesystem;

// The warning of a caller-ID mark beyond the columns VEXO reads.
constexpr std::string_view kMarkWarning =
    "Caller-ID mark outside columns 41 to 65 ignored";

// Phrases of the example board's TARNWEB.MSG that only one section shows.
constexpr std::string_view kAvoidNone = "thank you, you are verified.";
constexpr std::string_view kAvoidOoa = "so this board cannot verify";
constexpr std::string_view kDoesNotMatch = "as your number.";
constexpr std::string_view kIgnore = "no verification needed.";

constexpr std::string_view kPassword = "RIVERSIDE;B";
constexpr std::string_view kCallBackDoor = "DG C:\\CBV\\CALLBACK.BAT %1 %2";

// The logon batch of a sysop who starts VEXO directly, attended: a fatal
// stop waits for a key at the console, and nothing deletes the old menu.
constexpr std::string_view kAttendedBatch =
    "@ECHO OFF\r\nUNIX vexo /PATH=C:/RG/VEXO/NODE%1/\r\n";

enum class Batch { Shipped, Attended };

std::string Contrib(const std::string& name) {
  return support::ReadHostFile(support::SourceDir() + "/contrib/dosemu2/" +
                               name);
}

// The value of `$_unix_exec = "..."` in the shipped dosemu2 settings.
std::string ShippedUnixExec() {
  const std::string settings = Contrib("dosemurc");
  const std::string key = "\n$_unix_exec = \"";
  const std::size_t at = settings.find(key);
  if (at == std::string::npos) return {};
  const std::size_t from = at + key.size();
  return settings.substr(from, settings.find('"', from) - from);
}

class Rehearsal {
 public:
  struct Call {
    int node = 0;
    HostRun run;
    MenuVisit visit;
  };

  Rehearsal(Board::SysopLog log, Moment start,
            Board::Nodes nodes = Board::Nodes::Two)
      : board(log, start, nodes), nodes_(nodes) {
    tools_.MakeDir("home");
    tools_.MakeDir("bin");
    bin_ = tools_.Path("bin");
    fs::create_symlink(support::VexoBinary(), bin_ + "/vexo");
    fs::copy_file(support::SourceDir() + "/contrib/dosemu2/vexo-logon",
                  bin_ + "/vexo-logon");
    // The shipped settings name the installed wrapper; here it is in bin_.
    std::string listed = ShippedUnixExec();
    EXPECT_FALSE(listed.empty()) << "no $_unix_exec in contrib/dosemu2";
    for (std::size_t at = 0; at < listed.size();) {
      std::size_t end = listed.find(' ', at);
      if (end == std::string::npos) end = listed.size();
      const std::string entry = listed.substr(at, end - at);
      unix_exec_ += (unix_exec_.empty() ? "" : " ") + bin_ + "/" +
                    fs::path(entry).filename().string();
      at = end + 1;
    }
  }

  // The sysop's step before the first caller: vexo /INIT in each node's
  // configuration directory.
  void InitNodes(Moment at) {
    board.SetTime(at);
    for (int node = 1; node <= (nodes_ == Board::Nodes::One ? 1 : 2); ++node) {
      const auto init = support::RunProcess(
          {bin_ + "/vexo", "/INIT"},
          board.dir().Path("RG/VEXO/NODE" + std::to_string(node)),
          Environment());
      EXPECT_EQ(init.exit_status, 0) << init.out;
    }
  }

  // A caller logs on at `node`; the board enters its logon menu, whose
  // door runs the logon batch, and then the menu VEXO wrote.
  Call Visit(int node, const Caller& caller, Moment at,
             Batch batch = Batch::Shipped) {
    board.SetTime(at);
    board.LogOn(node, caller);
    const LogonMenuRun logon = board.EnterLogonMenu(node);
    EXPECT_EQ(logon.door_code, "DG") << "the door of VEXO's drop file type";
    EXPECT_EQ(logon.next_menu, "TARNWEB" + std::to_string(node));
    EXPECT_NE(logon.fallback, "LOGON") << "the logon menu is its own fallback";
    // The attended batch starts vexo itself, which the sysop lists first:
    // dosemu2 takes the first place a path occurs in the list.
    Dosemu dosemu(
        board.DriveC(), Environment(), tools_.Path("home"),
        batch == Batch::Attended ? bin_ + "/vexo " + unix_exec_ : unix_exec_);
    const std::vector<HostRun> runs = dosemu.RunBatch(
        batch == Batch::Attended ? std::string(kAttendedBatch)
                                 : board.dir().Read(OnDriveC(logon.batch)),
        logon.args);
    Call call;
    call.node = node;
    EXPECT_EQ(runs.size(), 1u) << "the logon batch runs one host program";
    if (!runs.empty()) call.run = runs.front();
    EXPECT_TRUE(call.run.started) << call.run.console;
    if (batch == Batch::Shipped) {
      EXPECT_EQ(call.run.console.find('\x1b'), std::string::npos)
          << "escape sequences on a DOS console without an ANSI driver:\n"
          << call.run.console;
    }
    EXPECT_TRUE(fs::is_empty(tools_.Path("home")))
        << "VEXO wrote into dosemu2's current directory";
    call.visit = board.RunMenu(logon.next_menu);
    return call;
  }

  void HangUp(int node, Moment at) {
    board.SetTime(at);
    board.LogOff(node);
  }

  std::string NodeFile(int node, const std::string& name) const {
    return board.dir().Read("RG/VEXO/NODE" + std::to_string(node) + "/" + name);
  }

  Board board;

 private:
  // What the launch script gives dosemu2, and so VEXO: the drive, the PATH
  // with vexo and the wrapper, HOME; and the board's clock.
  std::map<std::string, std::string> Environment() const {
    auto env = support::FakeClockEnv(board.UnixTime());
    env["PATH"] = bin_ + ":/usr/bin:/bin";
    env["HOME"] = tools_.Path("home");
    env["VEXO_DRIVE_C"] = board.DriveC();
    return env;
  }

  // The path in the tree of a DOS name on drive C:.
  static std::string OnDriveC(std::string name) {
    EXPECT_EQ(name.substr(0, 3), "C:\\") << name;
    name.erase(0, 3);
    for (char& c : name)
      if (c == '\\') c = '/';
    return name;
  }

  Board::Nodes nodes_;
  support::TempDir tools_;
  std::string bin_;
  std::string unix_exec_;
};

// The decision meant for the caller, and the display file he saw first.
void ExpectCaller(const Rehearsal::Call& call, const std::string& who,
                  Decision decision, std::string_view section = {},
                  std::string_view number = {}) {
  const Decision got = DecisionOf(call.visit);
  EXPECT_STREQ(DecisionName(got), DecisionName(decision))
      << who << "; console:\n"
      << call.run.console;
  EXPECT_FALSE(call.run.waited_for_key) << who;
  if (decision == Decision::NoMenu) return;
  ASSERT_FALSE(call.visit.shown.empty()) << who << ": no display file";
  EXPECT_EQ(call.visit.shown_names.front(),
            "TARNWEB" + std::to_string(call.node))
      << who << ": the display file of his node";
  const std::string& seen = call.visit.shown.front();
  EXPECT_NE(seen.find(section), std::string::npos) << who << ":\n" << seen;
  EXPECT_NE(seen.find(number), std::string::npos) << who << ":\n" << seen;
  if (decision == Decision::Validated) {
    EXPECT_EQ(call.visit.validated.value_or(""), kPassword) << who;
    ASSERT_EQ(call.visit.shown.size(), 2u) << who;
    EXPECT_NE(call.visit.shown[1].find("RIVERSIDE"), std::string::npos)
        << who << ": the password file";
    EXPECT_EQ(call.visit.next_menu, "MAIN") << who;
  }
  if (decision == Decision::CalledBack) {
    EXPECT_EQ(call.visit.door.value_or(""), kCallBackDoor) << who;
    EXPECT_FALSE(call.visit.validated) << who;
  }
}

std::size_t Count(const std::string& text, std::string_view what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos;
       at = text.find(what, at + 1))
    ++n;
  return n;
}

constexpr Moment Day1(int hour, int minute) {
  return {1999, 3, 18, hour, minute};
}
constexpr Moment Day2(int hour, int minute) {
  return {1999, 3, 19, hour, minute};
}

TEST(BoardSimulator, ADayOnTwoNodesWithColourCodesStripped) {
  Rehearsal day(Board::SysopLog::ColourCodesStripped, Day1(21, 30));
  day.InitNodes(Day1(21, 35));

  // Two callers online at once, one on each node.
  ExpectCaller(
      day.Visit(1, {"ALICE BROWN", "604 555-0111", "6045550111"}, Day1(21, 40)),
      "a caller whose numbers agree", Decision::Validated, kAvoidNone,
      "604-555-0111");
  ExpectCaller(
      day.Visit(2, {"DANA FOX", "604 555-0142", "P", 28800}, Day1(21, 41)),
      "a private caller", Decision::CalledBack, kAvoidNone, "ITS-PRI-VATE");
  EXPECT_EQ(DecisionOf(day.board.RunMenu(1)), Decision::Validated)
      << "node 2's run changed the menu of node 1's caller";
  day.HangUp(1, Day1(21, 50));
  day.HangUp(2, Day1(21, 52));

  ExpectCaller(day.Visit(1, {"FRANK HILL", "604 555-7788", "O"}, Day1(22, 0)),
               "an out-of-area caller", Decision::CutOff, kAvoidOoa,
               "604-555-7788");
  ExpectCaller(
      day.Visit(2, {"MARK OWEN", "604 555-0188", "6045550199"}, Day1(22, 2)),
      "a caller whose numbers differ", Decision::CutOff, kDoesNotMatch,
      "604-555-0199");
  day.HangUp(1, Day1(22, 10));
  day.HangUp(2, Day1(22, 12));

  ExpectCaller(
      day.Visit(1, {"GAIL HART", "604 555-0999", "6045550123"}, Day1(22, 30)),
      "a caller on the ignore list", Decision::Validated, kIgnore,
      "604-555-0123");
  ExpectCaller(
      day.Visit(2, {"HUGO IRWIN", "604 555-0155", "6045550155"}, Day1(22, 31)),
      "a caller whose numbers agree on node 2", Decision::Validated, kAvoidNone,
      "604-555-0155");
  day.HangUp(1, Day1(22, 35));
  day.HangUp(2, Day1(22, 36));

  // The sysop removes the ignore list both nodes read: the next run of
  // each node ends in the fatal stop.
  fs::remove(day.board.dir().Path("RG/VEXO/TARNWEB.IGN"));
  const std::string report =
      "File not found in line 0 of module VEXO     at address 0035:0010";
  const auto unattended =
      day.Visit(1, {"IVAN JONES", "604 555-0166", "6045550166"}, Day1(22, 45));
  EXPECT_NE(unattended.run.console.find(report), std::string::npos)
      << unattended.run.console;
  ExpectCaller(unattended, "a failing caller under the shipped batch",
               Decision::NoMenu);

  const auto attended =
      day.Visit(2, {"JANE KERR", "604 555-0177", "6045550177"}, Day1(22, 46),
                Batch::Attended);
  EXPECT_NE(attended.run.console.find(report), std::string::npos)
      << attended.run.console;
  EXPECT_TRUE(attended.run.waited_for_key)
      << "started directly, the fatal stop waits for a key at the console";
  // Started without the shipped batch's DEL, VEXO itself removes the menu
  // of the caller before him as soon as its configuration is loaded.
  EXPECT_FALSE(attended.visit.menu)
      << "a failing caller got the menu of the caller before him";
  day.HangUp(1, Day1(22, 50));
  day.HangUp(2, Day1(22, 51));

  // The sysop puts the list back.
  fs::copy_file(support::SourceDir() + "/examples/board/RG/VEXO/TARNWEB.IGN",
                day.board.dir().Path("RG/VEXO/TARNWEB.IGN"));
  ExpectCaller(
      day.Visit(1, {"KARL LUND", "604 555-0181", "6045550181"}, Day1(23, 0)),
      "the next caller once the list is back", Decision::Validated, kAvoidNone,
      "604-555-0181");
  day.HangUp(1, Day1(23, 10));

  // A new day: the board's maintenance at its first logon renames
  // SYSOP.LOG; each node's first run of the day maintains its VEXO.DDF.
  ExpectCaller(
      day.Visit(2, {"LENA MOSS", "604 555-0190", "6045550190"}, Day2(0, 10)),
      "the first caller of a new day", Decision::Validated, kAvoidNone,
      "604-555-0190");
  ExpectCaller(
      day.Visit(1, {"MIKE NASH", "604 555-0192", "6045550192"}, Day2(0, 12)),
      "node 1's first caller of the day", Decision::Validated, kAvoidNone,
      "604-555-0192");
  day.HangUp(2, Day2(0, 20));
  day.HangUp(1, Day2(0, 21));
  ExpectCaller(
      day.Visit(1, {"NINA ORR", "604 555-0193", "6045550193"}, Day2(0, 30)),
      "a later caller of the new day", Decision::Validated, kAvoidNone,
      "604-555-0193");

  const std::string previous = day.board.dir().Read("RG/LOGS/SYSOP1.LOG");
  EXPECT_NE(previous.find("KARL LUND"), std::string::npos)
      << "the board's maintenance kept the day before in SYSOP1.LOG";
  // Node 2's maintaining call ends SYSOP1.LOG, node 1's next call is in
  // its own log: each was judged by its own logon line.
  EXPECT_NE(previous.find("Logon node 2 [12:10 AM  Fri Mar 19, 1999]"),
            std::string::npos)
      << previous;
  for (int node : {1, 2}) {
    EXPECT_EQ(day.NodeFile(node, "VEXO.DDF"), "03-19-1999\r\n") << node;
    const std::string log = day.NodeFile(node, "VEXO.LOG");
    EXPECT_EQ(Count(log, "Date has been changed.  Maintaining data file"), 1u)
        << "node " << node << ":\n"
        << log;
    EXPECT_EQ(Count(log, "Logfile Opened"), node == 1 ? 7u : 5u)
        << "node " << node << ":\n"
        << log;
  }
}

TEST(BoardSimulator, ColourCodesKeptHideNoErrorCorrectedCaller) {
  Rehearsal day(Board::SysopLog::ColourCodesKept, Day1(21, 30));
  day.InitNodes(Day1(21, 35));

  ExpectCaller(
      day.Visit(1, {"ALICE BROWN", "604 555-0111", "6045550111"}, Day1(21, 40)),
      "a caller at 14400 baud", Decision::Validated, kAvoidNone,
      "604-555-0111");
  // "/Reliable" and the colour codes put "Number: " at byte 70 of the
  // logon line, but the board shows it in column 64: VEXO reads it there.
  const auto reliable = day.Visit(
      2, {"OSCAR PIKE", "604 555-0194", "6045550194", 28800, /*reliable=*/true},
      Day1(21, 41));
  ExpectCaller(reliable, "an error-corrected caller", Decision::Validated,
               kAvoidNone, "604-555-0194");
  EXPECT_EQ(reliable.run.console.find(kMarkWarning), std::string::npos)
      << reliable.run.console;
  day.HangUp(1, Day1(21, 50));
  day.HangUp(2, Day1(21, 51));

  ExpectCaller(day.Visit(1, {"LENA MOSS", "604 555-0190", "6045550190", 115200},
                         Day2(0, 10)),
               "the first caller of a new day", Decision::Validated, kAvoidNone,
               "604-555-0190");
}

// At 115200 bps after ten o'clock on the 18th the logon line is long
// enough to show "Number: " in column 66: no number, and the sysop is told.
TEST(BoardSimulator, AMarkOutsideTheWindowAsTheBoardShowsItIsReported) {
  Rehearsal day(Board::SysopLog::ColourCodesKept, Day1(21, 30));
  day.InitNodes(Day1(21, 35));
  const auto call =
      day.Visit(2, {"OSCAR PIKE", "604 555-0194", "6045550194", 115200, true},
                Day1(22, 41));
  ExpectCaller(call, "an error-corrected caller at 115200", Decision::NoMenu);
  EXPECT_NE(call.run.console.find("-=[ " + std::string(kMarkWarning) + " ]=-"),
            std::string::npos)
      << call.run.console;
  EXPECT_NE(day.NodeFile(2, "VEXO.LOG")
                .find(" [VEXO]: " + std::string(kMarkWarning) +
                      "; the logon line is too long for them"),
            std::string::npos)
      << day.NodeFile(2, "VEXO.LOG");
}

// A board of one node logs every call to SYSOP.LOG at once, so the log
// holds earlier callers' logon lines: each caller is judged by his own
// logon line alone, or by none.
TEST(BoardSimulator, ADayOnOneNode) {
  Rehearsal day(Board::SysopLog::ColourCodesStripped, Day1(21, 30),
                Board::Nodes::One);
  day.InitNodes(Day1(21, 35));

  ExpectCaller(
      day.Visit(1, {"ALICE BROWN", "604 555-1234", "6045551234"}, Day1(21, 40)),
      "a caller whose numbers agree", Decision::Validated, kAvoidNone,
      "604-555-1234");
  day.HangUp(1, Day1(21, 50));
  // His modem reports no number, and he gives the board the number of the
  // caller before him.
  const auto hidden =
      day.Visit(1, {"PETE QUINN", "604 555-1234", ""}, Day1(21, 55));
  ExpectCaller(hidden, "a caller without caller ID", Decision::NoMenu);
  EXPECT_NE(hidden.run.console.find("-=[ Caller was identified as 604-- ]=-"),
            std::string::npos)
      << hidden.run.console;
  day.HangUp(1, Day1(22, 0));
  ExpectCaller(day.Visit(1, {"PAT SYSOP", "604 555-0100", "", 0, false,
                             /*at_keyboard=*/true},
                         Day1(22, 5)),
               "the sysop at the board's keyboard", Decision::Validated,
               kAvoidNone, "Local");
  day.HangUp(1, Day1(22, 10));

  // The board's first logon of the next day renames SYSOP.LOG to
  // SYSOP1.LOG just after this caller's logon line.
  ExpectCaller(
      day.Visit(1, {"LENA MOSS", "604 555-0190", "6045550190"}, Day2(0, 10)),
      "the first caller of a new day", Decision::Validated, kAvoidNone,
      "604-555-0190");
  day.HangUp(1, Day2(0, 20));
  ExpectCaller(
      day.Visit(1, {"MIKE NASH", "604 555-0190", ""}, Day2(0, 30)),
      "a caller without caller ID after the first of the day",
      Decision::NoMenu);
  EXPECT_NE(day.board.dir().Read("RG/LOGS/SYSOP1.LOG").find(
                "Logon node 1 [12:10 AM  Fri Mar 19, 1999] (14400 baud) "
                "Number: 6045550190"),
            std::string::npos)
      << "the first caller's logon line went into SYSOP1.LOG";
}

// With colour codes kept, an error-corrected call's "Number: " stands
// beyond byte 65, inside the columns the board shows it in. On a board of
// one node the earlier callers' logon lines are in the same log; none of
// them is taken for this call, which is judged by its own number.
TEST(BoardSimulator, AnErrorCorrectedCallWithColourCodesKeptOnOneNode) {
  Rehearsal day(Board::SysopLog::ColourCodesKept, Day1(21, 30),
                Board::Nodes::One);
  day.InitNodes(Day1(21, 35));
  ExpectCaller(day.Visit(1, {"ALICE BROWN", "604 555-0111", "6045550111", 2400},
                         Day1(21, 40)),
               "a caller at 2400 baud", Decision::Validated, kAvoidNone,
               "604-555-0111");
  day.HangUp(1, Day1(21, 50));
  const auto reliable = day.Visit(
      1, {"OSCAR PIKE", "604 555-0111", "6045550194", 28800, true},
      Day1(21, 55));
  ExpectCaller(reliable, "an error-corrected caller giving the number before",
               Decision::CutOff, kDoesNotMatch, "604-555-0194");
  EXPECT_EQ(reliable.run.console.find(kMarkWarning), std::string::npos)
      << reliable.run.console;
}

// The board's logon menu ships for the example board's two nodes.
TEST(BoardSimulator, ExampleBoardUsesTheShippedLogonMenu) {
  EXPECT_EQ(support::ReadHostFile(support::SourceDir() +
                                  "/examples/board/RG/MENUS/LOGON.MNU"),
            support::ReadHostFile(support::SourceDir() +
                                  "/contrib/renegade/LOGON.MNU"));
}

TEST(BoardSimulator, ExampleBoardRunsTheShippedLogonBatch) {
  EXPECT_EQ(support::ReadHostFile(support::SourceDir() +
                                  "/examples/board/RG/VEXO/VEXOLOGN.BAT"),
            Contrib("VEXOLOGN.BAT"));
}

}  // namespace
}  // namespace vexo::board_sim
