// /CHECK as a sysop runs it: the built program on a temporary copy of the
// example board, as set up and spoiled one way at a time.
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "config/config_record.h"
#include "gtest/gtest.h"
#include "support/process.h"
#include "support/temp_dir.h"

namespace vexo {
namespace {

namespace fs = std::filesystem;
using support::CrLf;

constexpr long long kEvening = 921791107;  // 03-18-1999 21:05:07

// Every file of the tree, by its path inside it, with its bytes; a
// directory or a link by its path alone.
std::map<std::string, std::string> Tree(const std::string& top) {
  std::map<std::string, std::string> tree;
  for (const auto& entry : fs::recursive_directory_iterator(top)) {
    const std::string path = fs::relative(entry.path(), top).string();
    if (entry.is_symlink()) {
      tree[path] = "-> " + fs::read_symlink(entry.path()).string();
    } else if (entry.is_regular_file()) {
      tree[path] = support::ReadHostFile(entry.path().string());
    } else {
      tree[path] = "(directory)";
    }
  }
  return tree;
}

std::vector<std::string> Lines(const std::string& out) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = out.find('\n', start)) != std::string::npos;
       start = end + 1) {
    lines.push_back(out.substr(start, end - start));
  }
  return lines;
}

struct CheckedBoard {
  CheckedBoard() {
    fs::copy(support::SourceDir() + "/examples/board", board.path(),
             fs::copy_options::recursive);
    env = support::FakeClockEnv(kEvening);
    env["VEXO_DRIVE_C"] = board.path();
  }
  // /CHECK with `args` after it, run in `cwd`; the tree must be as it was.
  support::ProcessResult Check(const std::vector<std::string>& args,
                               const std::string& cwd) {
    std::vector<std::string> argv = {support::VexoBinary(), "/CHECK"};
    argv.insert(argv.end(), args.begin(), args.end());
    const auto before = Tree(board.path());
    support::ProcessResult result =
        support::RunProcess(argv, board.Path(cwd), env, support::Stderr::Apart);
    EXPECT_EQ(Tree(board.path()), before) << "/CHECK changed the board";
    return result;
  }
  // Changes node 1's VEXO.CFG as the sysop's screens would have saved it.
  void Configure(const std::function<void(ConfigRecord&)>& change) {
    const std::string name = "RG/VEXO/NODE1/VEXO.CFG";
    ConfigRecord config = DecodeConfig(board.Read(name));
    change(config);
    board.Write(name, EncodeConfig(config));
  }
  support::ProcessResult CheckNode1() {
    return Check({"/PATH=C:/RG/VEXO/NODE1/"}, "RG");
  }
  // Puts in place of the file `name` a link to `target`, which is not there.
  void LinkToNothing(const std::string& name, const std::string& target) {
    fs::remove(board.Path(name));
    fs::create_symlink(target, board.Path(name));
  }
  // Puts `value` in line `number` (from 1) of node 1's DOOR.SYS.
  void SetDropFileLine(std::size_t number, const std::string& value) {
    const std::string name = "RG/NODE1/DOOR.SYS";
    std::string bytes = board.Read(name);
    std::size_t start = 0;
    for (std::size_t n = 1; n < number; ++n)
      start = bytes.find('\n', start) + 1;
    bytes.replace(start, bytes.find('\r', start) - start, value);
    board.Write(name, bytes);
  }

  support::TempDir board;
  std::map<std::string, std::string> env;
};

// The example board is set up as the README says: every line says "ok",
// the last counts no problems and no warnings, and the latest caller of
// each node gets what the example shows.
TEST(Check, TheExampleBoardIsAllOk) {
  CheckedBoard example;
  const struct {
    std::vector<std::string> args;
    std::string cwd, menu;
  } nodes[] = {
      {{"/PATH=C:/RG/VEXO/NODE1/"}, "RG", "menu TARNWEB1 validates the caller"},
      {{}, "RG/VEXO/NODE2", "menu TARNWEB2 ends the call"},
  };
  for (const auto& node : nodes) {
    const support::ProcessResult check = example.Check(node.args, node.cwd);
    EXPECT_EQ(check.exit_status, 0) << node.cwd << "\n" << check.out;
    EXPECT_EQ(check.err, "");
    const std::vector<std::string> lines = Lines(check.out);
    ASSERT_GT(lines.size(), 20u) << check.out;
    EXPECT_EQ(lines.back(), "no problems, no warnings");
    for (std::size_t i = 0; i + 1 < lines.size(); ++i)
      EXPECT_TRUE(lines[i].starts_with("ok      ")) << lines[i];
    const std::string& next_run = lines[lines.size() - 2];
    EXPECT_NE(next_run.find(node.menu), std::string::npos) << next_run;
  }
  const std::string out = example.CheckNode1().out;
  for (const std::string& line : {
           "ok      VEXO.CFG: C:/RG/VEXO/NODE1/VEXO.CFG -> " +
               example.board.Path("RG/VEXO/NODE1/VEXO.CFG") + ": 466 bytes",
           "ok      Renegade Misc: C:\\RG\\MISC\\ -> " +
               example.board.Path("RG/MISC") +
               ": a directory VEXO may write in",
           "ok      Sysop log: C:\\RG\\TEMP1\\TEMPLOG.1 -> " +
               example.board.Path("RG/TEMP1/TEMPLOG.1") +
               ": logon line 2: the mark starts in column 55, caller ID "
               "\"6045551234\"",
           "ok      Next run: C:\\RG\\MENUS\\TARNWEB1.MNU -> " +
               example.board.Path("RG/MENUS/TARNWEB1.MNU") +
               ": the latest caller is 604-555-1234, MESSAGE AVOID_NONE; menu "
               "TARNWEB1 validates the caller (tried with the writes kept in "
               "memory)",
       }) {
    EXPECT_NE(out.find(line + "\n"), std::string::npos) << line << "\n" << out;
  }
}

// Each mistake a sysop makes in setting a board up is a problem (or a
// warning) that names the file, with no advice beside it that the mistake
// does not call for; the last line counts them, and the board is left as
// it was.
TEST(Check, EachMistakeIsNamedWithWhatToChange) {
  // Bytes of another program: control bytes in the texts, no toggle codes.
  std::string foreign;
  for (int i = 0; i < 600; ++i)
    foreign += static_cast<char>((i * 37 + 11) % 256);
  const auto multitasking_no = [](CheckedBoard& b) {
    b.Configure([](ConfigRecord& c) {
      c.At(Toggle::MultiTasking) = static_cast<std::int16_t>(ToggleValue::No);
    });
  };
  const std::vector<std::string> node1 = {"/PATH=C:/RG/VEXO/NODE1/"};
  const struct {
    const char* name;
    std::function<void(CheckedBoard&)> spoil;
    std::vector<std::string> args;
    std::string cwd;
    std::vector<std::string> expected;     // each within a line of the report
    std::string last;                      // the report's last line
    std::vector<std::string> absent = {};  // in no line of the report
  } cases[] = {
      {"a Spitfire file saved as DOOR.SYS",
       [](CheckedBoard& b) {
         fs::copy_file(support::SourceDir() + "/tests/samples/RG/SFDOORS.DAT",
                       b.board.Path("RG/NODE1/DOOR.SYS"),
                       fs::copy_options::overwrite_existing);
       },
       node1,
       "RG",
       {"problem Drop File: C:\\RG\\NODE1\\DOOR.SYS -> ",
        ": the node number (line 4 of GAP (DOOR.SYS)) is \"JOHN\", not a "
        "number",
        "it holds the lines of another drop file, Spitfire (SFDOORS.DAT), "
        "saved as DOOR.SYS",
        "moved some node's logon line there"},
       "1 problem, 1 warning",
       {"node '", "node \""}},
      {"MESSAGE AUTOPWD the message file's last line",
       [](CheckedBoard& b) {
         const std::string name = "RG/VEXO/NODE1/TARNWEB.MSG";
         std::string text = b.board.Read(name);
         text.resize(text.find("  MESSAGE AUTOPWD\r\n") +
                     std::string("  MESSAGE AUTOPWD\r\n").size());
         b.board.Write(name, text);
       },
       node1,
       "RG",
       {"problem Message Input: C:/RG/VEXO/NODE1/TARNWEB.MSG -> ",
        "MESSAGE AUTOPWD (the password file of validated callers) at line ",
        " is the file's last line: a run stops on it",
        "problem Next run: ",
        "MESSAGE AUTOPWD is the last line of the file"},
       "2 problems, no warnings"},
      {"a drop file of a node the board does not have",
       [](CheckedBoard& b) { b.SetDropFileLine(4, "7"); },
       node1,
       "RG",
       {"problem Drop File: C:\\RG\\NODE1\\DOOR.SYS -> ",
        ": the drop file says node 7: is it a node of this board? There is "
        "no C:\\RG\\TEMP7\\TEMPLOG.7, and no logon line of node 7 in "
        "C:\\RG\\LOGS\\SYSOP.LOG or C:\\RG\\LOGS\\SYSOP1.LOG"},
       "1 problem, 1 warning",
       {"Multi-Tasking to No", "Multi-Tasking is Yes"}},
      {"VEXO.CFG cut to 100 bytes",
       [](CheckedBoard& b) {
         fs::resize_file(b.board.Path("RG/VEXO/NODE1/VEXO.CFG"), 100);
       },
       {},
       "RG/VEXO/NODE1",
       {"problem VEXO.CFG: .\\VEXO.CFG -> ", ": 100 bytes, not 466",
        "problem Multi-Tasking: .\\VEXO.CFG",
        "problem Renegade Menu: \"\" (empty): does not end in a backslash"},
       "17 problems, 3 warnings",
       {"not a VEXO.CFG"}},
      {"a VEXO.CFG of another program",
       [&foreign](CheckedBoard& b) {
         b.board.Write("RG/VEXO/NODE1/VEXO.CFG", foreign);
       },
       node1,
       "RG",
       {"problem VEXO.CFG: C:/RG/VEXO/NODE1/VEXO.CFG -> ",
        ": not a VEXO.CFG: control bytes in ",
        " of its 11 toggles none of the codes 1 to 10",
        "; make it anew with vexo /CONFIG"},
       "1 problem, no warnings",
       {"ok      ", "Your Area Code", "RG Sysop Log"}},
      {"a control byte typed into a directory",
       [](CheckedBoard& b) {
         b.Configure(
             [](ConfigRecord& c) { c.MiscPath = "C:\\RG\\MI\x01SC\\"; });
       },
       node1,
       "RG",
       {"problem Renegade Misc: C:\\RG\\MI\\x01SC\\: Bad file name"},
       "2 problems, no warnings",
       {"not a VEXO.CFG"}},
      {"an unset drive variable",
       [](CheckedBoard& b) { b.env.erase("VEXO_DRIVE_C"); },
       {},
       "RG/VEXO/NODE1",
       {"problem RG Sysop Log: C:\\RG\\LOGS\\: Path not found (drive C: is "
        "not mapped: set VEXO_DRIVE_C)",
        "problem Renegade Misc: C:\\RG\\MISC\\: Path not found"},
       "9 problems, 1 warning"},
      {"a missing list",
       [](CheckedBoard& b) {
         fs::remove(b.board.Path("RG/VEXO/NODE1/TARNWEB.OOA"));
       },
       node1,
       "RG",
       {"problem Out of Area List: C:/RG/VEXO/NODE1/TARNWEB.OOA -> ",
        "TARNWEB.OOA: File not found",
        "problem Next run: C:\\RG\\MENUS\\TARNWEB1.MNU -> ",
        "a run now stops: File not found in line 0 of module VEXO     at "
        "address 0034:0010"},
       "2 problems, no warnings"},
      {"a list that is a link to nothing",
       [](CheckedBoard& b) {
         b.LinkToNothing("RG/VEXO/NODE1/TARNWEB.OOA", "../OLD/TARNWEB.OOA");
       },
       node1,
       "RG",
       {"problem Out of Area List: C:/RG/VEXO/NODE1/TARNWEB.OOA -> ",
        "TARNWEB.OOA: File not found (a link to ../OLD/TARNWEB.OOA, which is "
        "not there)"},
       "2 problems, no warnings"},
      {"a main menu that is a link to nothing",
       [](CheckedBoard& b) {
         b.LinkToNothing("RG/MENUS/MAIN.MNU", "/nowhere/MAIN.MNU");
       },
       node1,
       "RG",
       {"problem RG Main Menu: C:\\RG\\MENUS\\MAIN.MNU -> ",
        "MAIN.MNU: a link to /nowhere/MAIN.MNU, which is not there"},
       "1 problem, no warnings"},
      // Columns as the board shows the line: the colour codes are a note,
      // and only the longest logon line (115200 bps, a two-digit hour and
      // day) puts the mark outside.
      {"colour codes kept in the log, the mark outside as shown",
       [](CheckedBoard& b) {
         b.board.Write("RG/TEMP1/TEMPLOG.1",
                       CrLf({"",
                             "^3Logon node 1^5 [10:05 PM  Thu Mar 18, 1999]^4 "
                             "(115200 baud/Reliable) Number: 6045551234",
                             "^31238^4 -- ^0John Smith^4 -- ^3Today 1"}));
       },
       node1,
       "RG",
       {"note    Sysop log: C:\\RG\\TEMP1\\TEMPLOG.1 -> ",
        "colour codes (^0 to ^9) in the log: a logon line's columns count as "
        "the board shows it",
        "problem Sysop log: C:\\RG\\TEMP1\\TEMPLOG.1 -> ",
        ": logon line 2: the mark starts in column 66, outside 41 to 65",
        "at 115200 bps with a two-digit hour and day"},
       "1 problem, no warnings"},
      {"a missing main menu",
       [](CheckedBoard& b) { fs::remove(b.board.Path("RG/MENUS/MAIN.MNU")); },
       node1,
       "RG",
       {"problem RG Main Menu: C:\\RG\\MENUS\\MAIN.MNU -> ",
        "MAIN.MNU: no such menu"},
       "1 problem, no warnings"},
      {"Multi-Tasking No on a board of several nodes",
       multitasking_no,
       node1,
       "RG",
       {"problem Node log: C:\\RG\\TEMP1\\TEMPLOG.1 -> ",
        "but Multi-Tasking is No", "set Multi-Tasking to Yes"},
       "1 problem, no warnings"},
      {"a node log that is a directory",
       [](CheckedBoard& b) {
         fs::remove(b.board.Path("RG/TEMP1/TEMPLOG.1"));
         b.board.MakeDir("RG/TEMP1/TEMPLOG.1");
       },
       node1,
       "RG",
       {"problem Node log: C:\\RG\\TEMP1\\TEMPLOG.1 -> ",
        "TEMPLOG.1: Path/File access error (a directory, not a file): a run "
        "stops on it"},
       "1 problem, no warnings",
       {"Multi-Tasking"}},
      {"SYSOP.LOG a directory and SYSOP1.LOG a FIFO",
       [](CheckedBoard& b) {
         fs::remove(b.board.Path("RG/LOGS/SYSOP.LOG"));
         b.board.MakeDir("RG/LOGS/SYSOP.LOG");
         fs::remove(b.board.Path("RG/LOGS/SYSOP1.LOG"));
         ASSERT_EQ(mkfifo(b.board.Path("RG/LOGS/SYSOP1.LOG").c_str(), 0644), 0);
       },
       node1,
       "RG",
       {"warning Sysop log: C:\\RG\\LOGS\\SYSOP.LOG -> ",
        "SYSOP.LOG: Path/File access error (a directory, not a file): the "
        "board appends each node's log to it at the node's logoff",
        "problem Sysop log: C:\\RG\\LOGS\\SYSOP1.LOG -> ",
        "SYSOP1.LOG: Path/File access error (a FIFO, not a file): a run "
        "reads it after the board's daily maintenance"},
       "1 problem, 1 warning"},
      {"VEXO.DDF a FIFO",
       [](CheckedBoard& b) {
         fs::remove(b.board.Path("RG/VEXO/NODE1/VEXO.DDF"));
         ASSERT_EQ(
             mkfifo(b.board.Path("RG/VEXO/NODE1/VEXO.DDF").c_str(), 0644), 0);
       },
       node1,
       "RG",
       {"problem VEXO.DDF: C:/RG/VEXO/NODE1/VEXO.DDF -> ",
        "VEXO.DDF: Path/File access error (a FIFO, not a file): a run stops "
        "on it",
        "note    Next run: ", "a run stops on C:/RG/VEXO/NODE1/VEXO.DDF"},
       "1 problem, no warnings"},
      {"SYSOP.LOG a directory on a board of one node",
       [&multitasking_no](CheckedBoard& b) {
         multitasking_no(b);
         fs::remove(b.board.Path("RG/TEMP1/TEMPLOG.1"));
         fs::remove(b.board.Path("RG/LOGS/SYSOP.LOG"));
         b.board.MakeDir("RG/LOGS/SYSOP.LOG");
       },
       node1,
       "RG",
       {"problem Sysop log: C:\\RG\\LOGS\\SYSOP.LOG -> ",
        "SYSOP.LOG: Path/File access error (a directory, not a file): a run "
        "reads it"},
       "1 problem, no warnings"},
      {"a call-back command the board cuts",
       [](CheckedBoard& b) {
         b.board.MakeDir("CBV/CALLS_OF/THE_NODES/OF_THIS_BOARD");
         fs::copy_file(b.board.Path("CBV/CALLBACK.BAT"),
                       b.board.Path("CBV/CALLS_OF/THE_NODES/OF_THIS_BOARD/"
                                    "CALLBACK.BAT"));
         b.Configure([](ConfigRecord& c) {
           c.CbvPath = "C:\\CBV\\CALLS_OF\\THE_NODES\\OF_THIS_BOARD\\";
         });
       },
       node1,
       "RG",
       {"problem CBV Batch Command line: C:/RG/VEXO/NODE1/VEXO.CFG: ",
        " characters: the board cuts it to \"C:\\CBV\\CALLS_OF\\",
        "within 50 characters"},
       "1 problem, no warnings"},
      {"a call-back command line that names the batch again",
       [](CheckedBoard& b) {
         b.Configure([](ConfigRecord& c) {
           c.CbvCommandLine = "C:\\CBV\\CALLBACK.BAT %1";
         });
       },
       node1,
       "RG",
       {"warning CBV Batch Command line: C:/RG/VEXO/NODE1/VEXO.CFG: "
        "\"C:\\CBV\\CALLBACK.BAT %1\" starts with the batch's own name: the "
        "board runs \"C:\\CBV\\CALLBACK.BAT C:\\CBV\\CALLBACK.BAT %1\""},
       "no problems, 1 warning",
       {"within the 50 characters"}},
      {"a node whose log is gone while another node's is there",
       [](CheckedBoard& b) { fs::remove(b.board.Path("RG/TEMP1/TEMPLOG.1")); },
       node1,
       "RG",
       {"warning Node log: C:\\RG\\TEMP1\\TEMPLOG.1 -> ",
        "TEMPLOG.1: node 1's log is there only while the node runs: check "
        "with the node started",
        "note    Next run: C:\\RG\\TEMP1\\TEMPLOG.1 -> ",
        ": no call is on node 1 now"},
       "no problems, 1 warning",
       {"Multi-Tasking to No", "the latest caller is"}},
      {"between calls: the node's log holds no logon line yet",
       [](CheckedBoard& b) { b.board.Write("RG/TEMP1/TEMPLOG.1", ""); },
       node1,
       "RG",
       {"note    Next run: C:\\RG\\TEMP1\\TEMPLOG.1 -> ",
        ": no call is on node 1 now (its log holds no logon line yet); its "
        "latest logon line is line 24 of C:\\RG\\LOGS\\SYSOP.LOG -> ",
        "SYSOP.LOG, caller ID \"P\""},
       "no problems, no warnings",
       {"the latest caller is", "none of the board's logon lines"}},
      {"before the first caller, no node given",
       [](CheckedBoard& b) { fs::remove(b.board.Path("RG/NODE1/DOOR.SYS")); },
       node1,
       "RG",
       {"note    Drop File: C:\\RG\\NODE1\\DOOR.SYS -> ",
        "DOOR.SYS: not there yet: the board writes it when the door runs",
        "warning Sysop log: no node to check it for",
        "give the node as /CHECK /NODE=<n>",
        "note    Next run: C:\\RG\\NODE1\\DOOR.SYS -> ",
        "DOOR.SYS: not tried: a run needs the drop file"},
       "no problems, 1 warning",
       {"node '", "a run now stops", "problem "}},
      {"before the first caller, with /NODE=1, the nodes not started",
       [](CheckedBoard& b) {
         fs::remove(b.board.Path("RG/NODE1/DOOR.SYS"));
         fs::remove(b.board.Path("RG/TEMP1/TEMPLOG.1"));
       },
       {"/PATH=C:/RG/VEXO/NODE1/", "/NODE=1"},
       "RG",
       {"note    Drop File: C:\\RG\\NODE1\\DOOR.SYS -> ",
        "TEMPLOG.1: node 1's log is there only while the node runs: check "
        "with the node started",
        "DOOR.SYS: not tried: a run needs the drop file, then node 1's logon "
        "line in C:\\RG\\TEMP1\\TEMPLOG.1"},
       "no problems, 1 warning",
       {"Multi-Tasking to No", "a run now stops", "problem "}},
      {"a /NODE= that is not the drop file's node",
       [](CheckedBoard&) {},
       {"/PATH=C:/RG/VEXO/NODE1/", "/NODE=2"},
       "RG",
       {"warning Drop File: C:\\RG\\NODE1\\DOOR.SYS -> ",
        "DOOR.SYS: it says node 1, not 2 as /NODE= says: a run takes the drop "
        "file's"},
       "no problems, 1 warning"},
      {"a /NODE= that is no number",
       [](CheckedBoard&) {},
       {"/NODE=ONE", "/PATH=C:/RG/VEXO/NODE1/"},
       "RG",
       {"problem /CHECK: \"/NODE=ONE\" names no node number"},
       "1 problem, no warnings"},
      {"no directory after /CHECK",
       [](CheckedBoard&) {},
       {"NODE1"},
       "RG",
       {"problem /CHECK: \"NODE1\" is neither /PATH= nor /NODE="},
       "1 problem, no warnings"},
  };
  for (const auto& c : cases) {
    CheckedBoard board;
    c.spoil(board);
    const support::ProcessResult check = board.Check(c.args, c.cwd);
    const std::vector<std::string> lines = Lines(check.out);
    ASSERT_FALSE(lines.empty()) << c.name;
    EXPECT_EQ(lines.back(), c.last) << c.name << "\n" << check.out;
    EXPECT_EQ(check.exit_status, c.last.starts_with("no problems") ? 0 : 1)
        << c.name << "\n"
        << check.out;
    for (const std::string& part : c.expected) {
      EXPECT_NE(check.out.find(part), std::string::npos)
          << c.name << ": " << part << "\n"
          << check.out;
    }
    for (const std::string& part : c.absent) {
      EXPECT_EQ(check.out.find(part), std::string::npos)
          << c.name << ": " << part << "\n"
          << check.out;
    }
    for (const char byte : check.out) {
      const auto b = static_cast<unsigned char>(byte);
      EXPECT_TRUE(b == '\n' || (b >= 0x20 && b < 0x7F))
          << c.name << ": byte " << int(b) << " shown raw";
      if (b != '\n' && (b < 0x20 || b >= 0x7F)) break;
    }
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
      EXPECT_TRUE(lines[i].starts_with("ok      ") ||
                  lines[i].starts_with("note    ") ||
                  lines[i].starts_with("warning ") ||
                  lines[i].starts_with("problem "))
          << c.name << ": " << lines[i];
    }
  }
}

}  // namespace
}  // namespace vexo
