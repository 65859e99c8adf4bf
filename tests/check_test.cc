// /CHECK as a sysop runs it: the built program on a temporary copy of the
// example board, as set up and spoiled one way at a time.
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

  support::TempDir board;
  std::map<std::string, std::string> env;
};

// The example board is set up as the README says: every line says "ok",
// and the latest caller of each node gets what the example shows.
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
    for (const std::string& line : lines)
      EXPECT_TRUE(line.starts_with("ok      ")) << line;
    EXPECT_NE(lines.back().find(node.menu), std::string::npos) << lines.back();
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
// warning) that names the file, and the board is left as it was.
TEST(Check, EachMistakeIsNamedWithWhatToChange) {
  // Bytes of another program: control bytes in every name.
  std::string foreign;
  for (int i = 0; i < 466; ++i)
    foreign += static_cast<char>((i * 37 + 11) % 256);
  const struct {
    const char* name;
    std::function<void(CheckedBoard&)> spoil;
    std::vector<std::string> args;
    std::string cwd;
    std::vector<std::string> expected;  // each within a line of the report
  } cases[] = {
      {"a Spitfire file saved as DOOR.SYS",
       [](CheckedBoard& b) {
         fs::copy_file(support::SourceDir() + "/tests/samples/RG/SFDOORS.DAT",
                       b.board.Path("RG/NODE1/DOOR.SYS"),
                       fs::copy_options::overwrite_existing);
       },
       {"/PATH=C:/RG/VEXO/NODE1/"},
       "RG",
       {"problem Drop File: C:\\RG\\NODE1\\DOOR.SYS -> ",
        ": the node number (line 4 of GAP (DOOR.SYS)) is \"JOHN\", not a "
        "number",
        "it holds the lines of another drop file, Spitfire (SFDOORS.DAT), "
        "saved as DOOR.SYS"}},
      {"VEXO.CFG cut to 100 bytes",
       [](CheckedBoard& b) {
         fs::resize_file(b.board.Path("RG/VEXO/NODE1/VEXO.CFG"), 100);
       },
       {},
       "RG/VEXO/NODE1",
       {"problem VEXO.CFG: .\\VEXO.CFG -> ", ": 100 bytes, not 466",
        "problem Multi-Tasking: .\\VEXO.CFG",
        "problem Renegade Menu: \"\" (empty): does not end in a backslash"}},
      {"a VEXO.CFG of another program",
       [&foreign](CheckedBoard& b) {
         b.board.Write("RG/VEXO/NODE1/VEXO.CFG", foreign);
       },
       {"/PATH=C:/RG/VEXO/NODE1/"},
       "RG",
       {"problem Your Area Code: ",
        "problem RG Sysop Log: 3X}\\xA2\\xC7\\xEC\\x116[",
        "problem Message Input: "
        "C:/RG/VEXO/NODE1/9^\\x83\\xA8\\xCD\\xF2\\x17<.MSG: "
        "Bad file name"}},
      {"an unset drive variable",
       [](CheckedBoard& b) { b.env.erase("VEXO_DRIVE_C"); },
       {},
       "RG/VEXO/NODE1",
       {"problem RG Sysop Log: C:\\RG\\LOGS\\: Path not found (drive C: is "
        "not mapped: set VEXO_DRIVE_C)",
        "problem Renegade Misc: C:\\RG\\MISC\\: Path not found"}},
      {"a missing list",
       [](CheckedBoard& b) {
         fs::remove(b.board.Path("RG/VEXO/NODE1/TARNWEB.OOA"));
       },
       {"/PATH=C:/RG/VEXO/NODE1/"},
       "RG",
       {"problem Out of Area List: C:/RG/VEXO/NODE1/TARNWEB.OOA -> ",
        "TARNWEB.OOA: File not found",
        "problem Next run: C:\\RG\\MENUS\\TARNWEB1.MNU -> ",
        "a run now stops: File not found in line 0 of module VEXO     at "
        "address 0034:0010"}},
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
       {"/PATH=C:/RG/VEXO/NODE1/"},
       "RG",
       {"ok      Sysop log: C:\\RG\\TEMP1\\TEMPLOG.1 -> ",
        "colour codes (^0 to ^9) in the log: a logon line's columns count as "
        "the board shows it",
        "problem Sysop log: C:\\RG\\TEMP1\\TEMPLOG.1 -> ",
        ": logon line 2: the mark starts in column 66, outside 41 to 65",
        "at 115200 bps with a two-digit hour and day"}},
      {"a missing main menu",
       [](CheckedBoard& b) { fs::remove(b.board.Path("RG/MENUS/MAIN.MNU")); },
       {"/PATH=C:/RG/VEXO/NODE1/"},
       "RG",
       {"problem RG Main Menu: C:\\RG\\MENUS\\MAIN.MNU -> ",
        "MAIN.MNU: no such menu"}},
      {"Multi-Tasking No on a board of several nodes",
       [](CheckedBoard& b) {
         b.Configure([](ConfigRecord& c) {
           c.At(Toggle::MultiTasking) =
               static_cast<std::int16_t>(ToggleValue::No);
         });
       },
       {"/PATH=C:/RG/VEXO/NODE1/"},
       "RG",
       {"problem Node log: C:\\RG\\TEMP1\\TEMPLOG.1 -> ",
        "but Multi-Tasking is No", "set Multi-Tasking to Yes"}},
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
       {"/PATH=C:/RG/VEXO/NODE1/"},
       "RG",
       {"problem CBV Batch Command line: C:/RG/VEXO/NODE1/VEXO.CFG: ",
        " characters: the board cuts it to \"C:\\CBV\\CALLS_OF\\",
        "within 50 characters"}},
      {"no directory after /CHECK",
       [](CheckedBoard&) {},
       {"NODE1"},
       "RG",
       {"problem /CHECK: \"NODE1\" is no /PATH="}},
  };
  for (const auto& c : cases) {
    CheckedBoard board;
    c.spoil(board);
    const support::ProcessResult check = board.Check(c.args, c.cwd);
    EXPECT_EQ(check.exit_status, 1) << c.name << "\n" << check.out;
    for (const std::string& part : c.expected) {
      EXPECT_NE(check.out.find(part), std::string::npos)
          << c.name << ": " << part << "\n"
          << check.out;
    }
    for (const char byte : check.out) {
      const auto b = static_cast<unsigned char>(byte);
      EXPECT_TRUE(b == '\n' || (b >= 0x20 && b < 0x7F))
          << c.name << ": byte " << int(b) << " shown raw";
      if (b != '\n' && (b < 0x20 || b >= 0x7F)) break;
    }
    for (const std::string& line : Lines(check.out)) {
      EXPECT_TRUE(line.starts_with("ok      ") ||
                  line.starts_with("warning ") || line.starts_with("problem "))
          << c.name << ": " << line;
    }
  }
}

}  // namespace
}  // namespace vexo
