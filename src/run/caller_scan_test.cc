#include "run/caller_scan.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "console/screen_buffer.h"
#include "core/stops.h"
#include "support/board_session.h"
#include "support/samples.h"
#include "support/temp_dir.h"

namespace vexo {
namespace {

using support::CrLf;
using support::Sample;
using support::TempDir;

// A line with `mark` starting at character position `p`, then `tail`.
std::string At(std::size_t p, std::string_view mark,
               std::string_view tail = "") {
  std::string line(p - 1, '.');
  line += mark;
  line += tail;
  return line;
}

// A board on the evening of the sample calls, with VEXO.LOG open.
struct Board : support::BoardSession<> {
  Board() : BoardSession(support::kCallEvening) {
    SetToggleDefaults(session.config);
    OpenLog();
  }
};

// The caller-ID text of `log` found by both scans; they must agree.
std::string ScanBoth(const TempDir& dir, const std::string& log,
                     std::size_t block_bytes, const std::string& name) {
  dir.Write("SYSOP.LOG", log);
  MapEnvironment env;
  HostFileSystem files(env, dir.path());
  auto forward_log = files.OpenText("SYSOP.LOG");
  auto backward_log = files.OpenRandom("SYSOP.LOG");
  if (!forward_log || !backward_log) {
    ADD_FAILURE() << "cannot open the log";
    return {};
  }
  Result<std::string> forward = ScanForward(*forward_log);
  Result<std::string> backward = ScanBackward(*backward_log, block_bytes);
  EXPECT_TRUE(forward && backward) << name;
  if (!forward || !backward) return {};
  EXPECT_EQ(*backward, *forward) << name << ", block " << block_bytes;
  return *forward;
}

TEST(LastHitInLine, PositionsCaseAndTheHigherHit) {
  const struct {
    const char* name;
    std::string line;
    std::optional<std::string> hit;
  } cases[] = {
      {"NUMBER: at 41", At(41, "NUMBER: ", "5551234"), "5551234"},
      {"NUMBER: at 65", At(65, "NUMBER: ", "5551234"), "5551234"},
      {"NUMBER: at 40", At(40, "NUMBER: ", "5551234"), std::nullopt},
      {"NUMBER: at 66", At(66, "NUMBER: ", "5551234"), std::nullopt},
      {"lower case", At(41, "number: ", "P"), "P"},
      {"mixed case", At(52, "Number: ", "6045551234 "), "6045551234 "},
      {"(KEYBOARD) at 41", At(41, "(KEYBOARD)"), "Local"},
      {"(keyboard) at 65", At(65, "(keyboard)", "x"), "Local"},
      {"(KEYBOARD) at 66", At(66, "(KEYBOARD)"), std::nullopt},
      {"ends the line", At(41, "NUMBER: "), ""},
      {"cut short", At(41, "NUMBER:"), std::nullopt},
      {"no blank after the colon", At(41, "NUMBER:5"), std::nullopt},
      {"NUMBER: 41, (KEYBOARD) 60", At(41, "NUMBER: ", "5551234    (KEYBOARD)"),
       "Local"},
      {"(KEYBOARD) 41, NUMBER: 60", At(41, "(KEYBOARD)", ".........NUMBER: 77"),
       "77"},
      {"two numbers", At(41, "NUMBER: ", "NUMBER: 9"), "9"},
      {"only a-z fold", At(41, "NUMBER\xda "), std::nullopt},
      {"short line", "NUMBER: 5551234", std::nullopt},
      {"NUL bytes", At(41, "NUMBER: ", std::string("a\0b", 3)),
       std::string("a\0b", 3)},
  };
  for (const auto& c : cases) EXPECT_EQ(LastHitInLine(c.line), c.hit) << c.name;
}

TEST(CallerScan, TheLastLineWithAHitDecides) {
  const std::string number = At(41, "NUMBER: ", "5551234");
  const std::string keyboard = At(43, "(Keyboard)");
  const std::string plain = "   Opened door C:\\RG\\VEXO\\VEXO.EXE";
  const struct {
    const char* name;
    std::string log;
    std::string raw;
  } cases[] = {
      {"keyboard, then a number", CrLf({keyboard, plain, number, plain}),
       "5551234"},
      {"number, then keyboard", CrLf({number, keyboard, plain}), "Local"},
      {"a later NUMBER: ends its line", CrLf({number, At(50, "NUMBER: ")}), ""},
      {"no hit", CrLf({plain, At(40, "NUMBER: 1"), At(66, "NUMBER: 1")}), ""},
      {"empty log", "", ""},
      {"hit in the first line only", CrLf({number, plain, "", plain}),
       "5551234"},
      {"last line without a line end", CrLf({number}) + At(41, "NUMBER: ", "9"),
       "9"},
      {"LF and CR line ends", number + "\n" + keyboard + "\r" + plain, "Local"},
      {"sample single-node log", Sample("RG/LOGS/SYSOP.LOG"), "6045551234"},
      {"sample node log", Sample("RG/TEMP2/TEMPLOG.2"), "6045551234"},
  };
  for (const auto& c : cases) {
    TempDir dir;
    for (std::size_t block : {kScanBlockBytes, std::size_t{1}, std::size_t{7}})
      EXPECT_EQ(ScanBoth(dir, c.log, block, c.name), c.raw) << c.name;
  }
}

// The backward scan against the forward one over generated logs: every
// mix of line ends, hits at and around the edges, lines around the cut of
// kMaxLineBytes and around the block size, so blocks end everywhere.
TEST(CallerScan, BackwardScanAgreesWithTheForwardScan) {
  std::mt19937 random(20240518);
  auto pick = [&](int n) {
    return static_cast<int>(random() % static_cast<unsigned>(n));
  };
  const std::string_view ends[] = {"\r\n", "\r", "\n", "\n\r", "\r\r\n", ""};
  const std::string_view marks[] = {"NUMBER: ",   "number: ", "(KEYBOARD)",
                                    "(keyboard)", "Number: ", "NUMBER:"};
  auto filler = [&](std::size_t n) {
    std::string s;
    for (std::size_t i = 0; i < n; ++i) {
      int kind = pick(20);
      // Now and then a byte that could begin to tell a mark.
      s += kind == 0   ? '\0'
           : kind == 1 ? static_cast<char>(128 + pick(128))
           : kind == 2 ? ":)rRdD"[pick(6)]
                       : static_cast<char>('0' + pick(10));
    }
    return s;
  };
  TempDir dir;
  int with_hit = 0;
  for (int n = 0; n < 400; ++n) {
    const std::size_t block =
        1 + static_cast<std::size_t>(pick(4) == 0 ? 5000 : 97);
    std::string log;
    const int lines = pick(12);
    for (int i = 0; i < lines; ++i) {
      std::string line;
      switch (pick(6)) {
        case 0:  // empty
          break;
        case 1:  // short junk
          line = filler(static_cast<std::size_t>(pick(60)));
          break;
        case 2:
        case 3: {  // a mark at or near the edges, maybe more than one
          int count = 1 + pick(2);
          line = filler(static_cast<std::size_t>(37 + pick(6)));
          for (int k = 0; k < count; ++k) {
            line.resize(static_cast<std::size_t>(37 + pick(32)), '.');
            line += marks[pick(6)];
          }
          line += filler(static_cast<std::size_t>(pick(12)));
          break;
        }
        case 4: {  // long, around the cut, with or without a hit
          line = pick(2) ? At(41 + static_cast<std::size_t>(pick(25)),
                              marks[pick(4)])
                         : "";
          line += filler(kMaxLineBytes - 8 +
                         static_cast<std::size_t>(pick(16)) - line.size());
          break;
        }
        default:  // around the block size
          line = At(static_cast<std::size_t>(39 + pick(30)), marks[pick(6)]);
          line += filler(block - 10 + static_cast<std::size_t>(pick(20)));
          break;
      }
      log += line;
      log += ends[i + 1 == lines ? pick(6) : pick(5)];
    }
    if (!ScanBoth(dir, log, block, "case " + std::to_string(n)).empty())
      ++with_hit;
  }
  EXPECT_GT(with_hit, 100);  // the generator does reach the hits
}

TEST(CallerScan, HugeLinesStayBoundedAndCutLikeTheForwardReader) {
  constexpr std::uintmax_t kHuge = 100u << 20;
  const std::string hit = CrLf({At(52, "Number: ", "6045551234")});
  const struct {
    const char* name;
    std::string head;
    std::string raw;
  } cases[] = {
      // A hit, then 100 MiB of NUL bytes without a line end.
      {"hit before a huge last line", hit, "6045551234"},
      // A hit whose line runs on for 100 MiB: its text is cut with the line.
      {"hit in a huge line", At(41, "NUMBER: ", "555"),
       "555" + std::string(kMaxLineBytes - 48 - 3, '\0')},
  };
  for (const auto& c : cases) {
    TempDir dir;
    dir.Write("SYSOP.LOG", c.head);
    std::filesystem::resize_file(dir.Path("SYSOP.LOG"), kHuge);
    MapEnvironment env;
    HostFileSystem files(env, dir.path());
    auto backward_log = files.OpenRandom("SYSOP.LOG");
    ASSERT_TRUE(backward_log);
    auto backward = ScanBackward(*backward_log);
    ASSERT_TRUE(backward) << c.name;
    EXPECT_EQ(*backward, c.raw) << c.name;
  }
}

TEST(ScanSysopLog, LogsThenScansFromTheEnd) {
  Board board;
  board.dir.Write("RG/SYSOP.LOG", Sample("RG/LOGS/SYSOP.LOG"));
  EXPECT_EQ(ScanSysopLog(board.session, "RG\\SYSOP.LOG"), "6045551234");
  EXPECT_EQ(board.LogMessages(),
            std::vector<std::string>{" [VEXO]: Reading Renegade Log file"});
  EXPECT_EQ(board.ScreenLines(),
            std::vector<std::string>{"-=[ Now reading Renegade Log file ]=-"});
}

TEST(ScanSysopLog, DeviceIsReadFromItsStart) {
  Board board;
  EXPECT_EQ(ScanSysopLog(board.session, "\\dev\\null"), "");
  EXPECT_EQ(board.LogMessages().size(), 1u);
}

TEST(ScanSysopLog, LogThatCannotBeOpenedStopsBeforeAnythingIsLogged) {
  const struct {
    const char* name;
    const char* log;
    const char* description;
  } cases[] = {
      {"missing log", "RG\\SYSOP.LOG", "File not found"},
      {"missing node directory", "RG\\TEMP3\\TEMPLOG.3", "Path not found"},
  };
  for (const auto& c : cases) {
    Board board;
    board.dir.MakeDir("RG");
    try {
      ScanSysopLog(board.session, c.log);
      ADD_FAILURE() << c.name << ": no fatal stop";
    } catch (const FatalStop& stop) {
      EXPECT_EQ(stop.failure.Description(), c.description) << c.name;
      EXPECT_EQ(stop.unit, Unit::SysopLog) << c.name;
      EXPECT_EQ(stop.op, Op::Open) << c.name;
    }
    EXPECT_EQ(board.dir.Read("VEXO.LOG"), "") << c.name;
    EXPECT_EQ(board.screen.last_row_used(), 0) << c.name;
  }
}

TEST(Classify, FollowsTheTable) {
  const struct {
    std::string found, raw, number;
  } cases[] = {
      {"Local", "Local", "Local"},
      {"P", "P", "ITS-PRI-VATE"},
      {"O", "O", "OUT-OF -AREA"},
      {"_O", "O", "OUT-OF -AREA"},
      {"abcdefghij", "abcdefghij", "abc-def-ghij"},
      {"abcdefghijk", "abcdefghijk", "abc-def-hijk"},
      {"abcdefg", "abcdefg", "604-abc-defg"},
      {"_abcdefg", "abcdefg", "604-abc-defg"},
      {"abcde", "abcde", "604-abc-bcde"},
      {"ab", "ab", "604-ab-ab"},
      {"", "", "604--"},
      {"_", "", "604--"},
      {"abcdefg ", "abcdefg ", "abc-def-efg "},
      {"__abcdefg", "_abcdefg", "_ab-cde-defg"},
      {"P ", "P ", "604-P -P "},
      {"_Local", "Local", "604-Loc-ocal"},
  };
  for (const auto& c : cases) {
    CallerId id = Classify(c.found, "604");
    EXPECT_EQ(id.raw, c.raw) << '"' << c.found << '"';
    EXPECT_EQ(id.number, c.number) << '"' << c.found << '"';
  }
}

TEST(ReportCaller, ThreeLogLinesThenThreeProgressLinesUntrimmed) {
  Board board;
  ReportCaller(board.session, {"6045551234", "604-555-1234"},
               {"JOHN SMITH ", " 604-555-1234", " 1", "555"});
  EXPECT_EQ(board.LogMessages(),
            (std::vector<std::string>{
                " [VEXO]: Caller was identified as 604-555-1234",
                " [VEXO]: Number in Door file is  604-555-1234",
                " [VEXO]: User name is JOHN SMITH  on Node:  1"}));
  EXPECT_EQ(board.ScreenLines(),
            (std::vector<std::string>{
                "-=[ Caller was identified as 604-555-1234 ]=-",
                "-=[ Number in Door file is  604-555-1234 ]=-",
                "-=[ User name is JOHN SMITH  on Node:  1 ]=-"}));
}

TEST(ReportCaller, EmptyValuesLeaveTheTextsAdjacent) {
  Board board;
  ReportCaller(board.session, {"", "604--"}, {});
  EXPECT_EQ(board.LogMessages()[2], " [VEXO]: User name is  on Node: ");
  EXPECT_EQ(board.ScreenLines()[1], "-=[ Number in Door file is  ]=-");
}

}  // namespace
}  // namespace vexo
