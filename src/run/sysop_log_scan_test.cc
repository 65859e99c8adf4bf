#include "run/sysop_log_scan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "doubles/bytes_file.h"
#include "doubles/map_environment.h"
#include "support/reference_scan.h"
#include "support/samples.h"
#include "support/temp_dir.h"

namespace vexo {
namespace {

using support::CrLf;
using support::HoldsMarkOutsideWindow;
using support::Sample;
using support::ScanBackwardPlain;
using support::ScanForward;
using support::TempDir;

RandomReader Backward(FileBytes& log) {
  return RandomReader(std::make_unique<BytesFile>(log), log.text.size());
}

// A node that none of the logs below without logon lines of their own
// holds a logon line of: for it they are read by the last hit alone.
const NodeNumber kNoLogonNode("9");
const NodeNumber kNode1("1");

// The rule itself: the text reader's lines, one after the other.
LogScan Forward(const std::string& text,
                const NodeNumber& node = kNoLogonNode) {
  FileBytes log{text};
  TextReader reader(std::make_unique<BytesFile>(log));
  Result<LogScan> scan = ScanForward(reader, node);
  EXPECT_TRUE(scan);
  return scan ? *scan : LogScan{};
}

// A line with `mark` starting at character position `p`, then `tail`.
std::string At(std::size_t p, std::string_view mark,
               std::string_view tail = "") {
  std::string line(p - 1, '.');
  line += mark;
  line += tail;
  return line;
}

// A mark-free line as a board writes thousands of.
const std::string kPlain =
    "08:15:02  Node 1  Read message #1234 in General discussion";

std::string Describe(const Result<LogScan>& r) {
  if (!r) return "failure " + std::string(r.failure().Description());
  std::string d = "found " + std::to_string(r->found) + " raw [" + r->raw +
                  "] outside " + std::to_string(r->mark_outside_window);
  if (r->logon_of_node || r->last_logon_of_node) {
    d += " logon of node " + std::to_string(r->logon_of_node) + " last " +
         std::to_string(r->last_logon_of_node);
  }
  return d;
}

std::string Describe(const ScanOptions& o) {
  return "chunk " + std::to_string(o.chunk_bytes) + " segment " +
         std::to_string(o.segment_bytes) + " threads " +
         std::to_string(o.threads) + " threshold " +
         std::to_string(o.thread_threshold) + " avx2 " +
         std::to_string(o.use_avx2);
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
      {"(KEYBOARD) at 40", At(40, "(KEYBOARD)"), std::nullopt},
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

TEST(HoldsMarkOutsideWindow, EverywhereButTheWindowWithinTheLine) {
  const std::string cut_end(kMaxLineBytes - 8, '.');
  const struct {
    const char* name;
    std::string line;
    bool outside;
  } cases[] = {
      {"at 1", At(1, "NUMBER: "), true},
      {"at 40", At(40, "number: ", "1"), true},
      {"at 41", At(41, "NUMBER: ", "1"), false},
      {"at 65", At(65, "(KEYBOARD)"), false},
      {"at 66", At(66, "(Keyboard)"), true},
      {"keyboard at 40", At(40, "(keyboard)"), true},
      {"umber: only", At(20, "umber: "), false},
      {"no blank", At(20, "NUMBER:1"), false},
      {"ends the cut line", cut_end + "NUMBER: ", true},
      {"a byte short of it", cut_end + "NUMBER:", false},
      {"41 and 66", At(41, "NUMBER: 1234567890.............NUMBER: "), true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(HoldsMarkOutsideWindow(c.line), c.outside) << c.name;
}

TEST(LastMarkPosition, TheLastMarkWhereverTheBoardShowsIt) {
  const struct {
    const char* name;
    std::string line;
    std::optional<std::size_t> position;
  } cases[] = {
      {"at 1", At(1, "NUMBER: "), 1},
      {"at 70", At(70, "Number: ", "5551234"), 70},
      {"keyboard at 47", At(47, "(Keyboard)"), 47},
      {"the later of two", At(41, "NUMBER: 1234567890.............NUMBER: "),
       72},
      {"no blank", At(20, "NUMBER:1"), std::nullopt},
      {"colour codes take no column", "^3^4" + At(70, "Number: "), 70},
      {"a caret without a digit takes one", "^x" + At(68, "Number: "), 70},
      {"none", "Logon node 1 [9:12 PM  Thu Mar 18, 1999] (2400 baud)",
       std::nullopt},
  };
  for (const auto& c : cases)
    EXPECT_EQ(LastMarkPosition(c.line), c.position) << c.name;
}

// Each case through the rule, then through the backward scan with chunks
// small enough to put a boundary inside every line.
TEST(LogScan, TheLastLineWithAHitDecidesAndLaterMarksOutsideAreTold) {
  const std::string number = At(41, "NUMBER: ", "5551234");
  const std::string keyboard = At(43, "(Keyboard)");
  const std::string early = At(12, "Number: ", "6045551234");
  const std::string late = At(66, "Number: ", "6045551234");
  const std::string longer(kMaxLineBytes, 'x');
  // Renegade's logon line with its colour codes kept: on an
  // error-corrected call "Number: " starts at position 70.
  const std::string reliable =
      "^3Logon node 1^5 [9:05 PM  Thu Mar 18, 1999]^4 (14400 baud/Reliable) "
      "Number: 6045551234";
  const std::string plain_call =
      "^3Logon node 1^5 [2:30 PM  Thu Mar 18, 1999]^4 (2400 baud) Number: "
      "5559876";
  const struct {
    const char* name;
    std::string log;
    bool found;
    std::string raw;
    bool outside;
  } cases[] = {
      {"empty log", "", false, "", false},
      {"no hit", CrLf({kPlain, kPlain}), false, "", false},
      {"keyboard, then a number", CrLf({keyboard, kPlain, number, kPlain}),
       true, "5551234", false},
      {"number, then keyboard", CrLf({number, keyboard, kPlain}), true, "Local",
       false},
      {"a later NUMBER: ends its line", CrLf({number, At(50, "NUMBER: ")}),
       true, "", false},
      {"hit in the first line only", CrLf({number, kPlain, "", kPlain}), true,
       "5551234", false},
      {"last line without a line end", CrLf({number}) + At(41, "NUMBER: 9"),
       true, "9", false},
      {"LF and CR line ends", number + "\n" + keyboard + "\r" + kPlain, true,
       "Local", false},
      {"LF CR is two line ends", kPlain + "\n\r" + number + "\n\r", true,
       "5551234", false},
      {"mark outside after the hit", CrLf({number, kPlain, late}), true,
       "5551234", true},
      {"mark outside before the hit", CrLf({early, number, kPlain}), true,
       "5551234", false},
      {"mark outside in the hit's own line",
       CrLf({number + "..........NUMBER: 1"}), true,
       "5551234..........NUMBER: 1", false},
      {"no hit, mark at 12", CrLf({kPlain, early, kPlain}), false, "", true},
      {"no hit, mark at 66, no line end", late, false, "", true},
      {"no hit, marks at 40 and 66 only",
       CrLf({At(40, "NUMBER: 1"), At(66, "(KEYBOARD)")}), false, "", true},
      {"a hit beyond the cut is none", CrLf({longer + number}), false, "",
       false},
      // The long line's start lies chunks below its mark, past chunks
      // without a telling byte; the hit's line ends above the hit.
      {"a hit below a long line with a mark beyond the cut",
       CrLf({number,
             std::string(12000, 'x') + "NUMBER: 2" + std::string(5000, 'y')}),
       true, "5551234", false},
      {"a hit cut short by the cut",
       CrLf({At(41, "NUMBER: ", "55") + std::string(kMaxLineBytes, '5')}), true,
       "55" + std::string(kMaxLineBytes - 48 - 2, '5'), false},
      {"colour codes kept on an error-corrected call",
       CrLf({plain_call, kPlain, reliable, kPlain}), true, "5559876", true},
      {"sample single-node log", Sample("RG/LOGS/SYSOP.LOG"), true,
       "6045551234", false},
      {"sample node log", Sample("RG/TEMP2/TEMPLOG.2"), true, "6045551234",
       false},
  };
  for (const auto& c : cases) {
    const LogScan rule = Forward(c.log);
    EXPECT_EQ(rule.found, c.found) << c.name;
    EXPECT_EQ(rule.raw, c.raw) << c.name;
    EXPECT_EQ(rule.mark_outside_window, c.outside) << c.name;
    for (std::size_t chunk : {1, 7, 4096}) {
      FileBytes log{c.log};
      EXPECT_EQ(Describe(ScanBackward(Backward(log), kNoLogonNode,
                                      {.chunk_bytes = chunk})),
                Describe(rule))
          << c.name << ", chunk " << chunk;
    }
  }
}

TEST(LogonLineOf, TheBoardsLogonLinesOfTheNodeAndOfOthers) {
  constexpr LogonLine kNone = LogonLine::kNone, kOther = LogonLine::kOtherNode,
                      kThis = LogonLine::kThisNode;
  const struct {
    const char* name;
    std::string_view node;
    std::string line;
    LogonLine logon;
  } cases[] = {
      {"colour codes kept", "1",
       "^3Logon node 1^5 [9:05 PM  Thu Mar 18, 1999]^4 (Keyboard)", kThis},
      {"stripped", "1", "Logon node 1 [9:05 PM  Thu Mar 18, 1999]", kThis},
      {"another node", "1", "Logon node 2 [9:05 PM]", kOther},
      {"node 10 is not node 1", "1", "Logon node 10 [9:05 PM]", kOther},
      {"either case", "1", "^1^2lOGON NODE 1 x", kThis},
      {"leading zeros in the line", "1", "Logon node 001 x", kThis},
      {"leading zeros in the node", "01", "Logon node 1 x", kThis},
      {"node 0", "0", "Logon node 00 x", kThis},
      {"blanks in the node", " 1 ", "Logon node 1 x", kThis},
      {"a tab before the node", "\t1", "Logon node 2 x", kOther},
      {"a blank inside the node is no number", "1 2", "Logon node 3 x", kThis},
      {"a number past any integer", "123456789012345678901234567890",
       "Logon node 123456789012345678901234567890 x", kThis},
      {"one digit more", "12345678901234567890",
       "Logon node 123456789012345678901 x", kOther},
      {"no number in the node", "A", "Logon node 7 x", kThis},
      {"an empty node", "", "Logon node 7 x", kThis},
      {"a blank node", "  ", "Logon node 7 x", kThis},
      {"the line ends at the number", "1", "Logon node 1", kNone},
      {"a line end after the number", "1", "Logon node 1\r\nx", kNone},
      {"a line end after the number, any node", "", "Logon node 1\nx", kNone},
      {"no number", "1", "Logon node x", kNone},
      {"no number, any node", "", "Logon node  1 x", kNone},
      {"two blanks", "1", "Logon  node 1 x", kNone},
      {"not at the start", "1", " Logon node 1 x", kNone},
      {"a caret without a digit", "1", "^Logon node 1 x", kNone},
      {"a colour code cut short", "1", "^3^Logon node 1 x", kNone},
  };
  for (const auto& c : cases)
    EXPECT_EQ(LogonLineOf(c.line, NodeNumber(std::string(c.node))), c.logon)
        << c.name;
}

// Logs with the board's logon lines, scanned for node 1, through the rule
// and the backward scan with chunks small enough to put a boundary inside
// every line.
TEST(LogScan, TheNodesLastLogonLineAloneGivesTheCallerId) {
  const std::string earlier =
      "^3Logon node 1^5 [2:30 PM  Thu Mar 18, 1999]^4 (2400 baud) Number: "
      "6045551234";
  const std::string no_id =
      "Logon node 1 [9:12 PM  Thu Mar 18, 1999] (2400 baud)";
  const std::string reliable =
      "^3Logon node 1^5 [9:05 PM  Thu Mar 18, 1999]^4 (14400 baud/Reliable) "
      "Number: 5559876";
  // The longest logon line of a call: "Number: " shown at column 66.
  const std::string fastest =
      "^3Logon node 1^5 [10:05 PM  Thu Mar 18, 1999]^4 (115200 baud/Reliable) "
      "Number: 5559876";
  const std::string other =
      "^3Logon node 2^5 [9:06 PM  Thu Mar 18, 1999]^4 (2400 baud) Number: "
      "5551111";
  const std::string keyboard =
      "Logon node 1 [9:05 PM  Thu Mar 18, 1999] (Keyboard)";
  const std::string hit_after = At(41, "NUMBER: ", "777");
  const struct {
    const char* name;
    std::string log;
    std::string result;
  } cases[] = {
      {"a caller without caller ID after a validated caller",
       CrLf({earlier, kPlain, no_id, kPlain}), "found 0 raw [] outside 0"},
      // Bytes 70 and 73, columns 64 and 67 as the board shows the lines.
      {"colour codes kept on an error-corrected call",
       CrLf({earlier, kPlain, reliable, kPlain}),
       "found 1 raw [5559876] outside 0"},
      {"an error-corrected call at 115200 after ten o'clock",
       CrLf({earlier, kPlain, fastest, kPlain}), "found 0 raw [] outside 1"},
      {"the codes after the mark are the caller ID's", CrLf({reliable + "^0"}),
       "found 1 raw [5559876^0] outside 0"},
      {"another node's call merged after this one",
       CrLf({earlier, other, kPlain}), "found 1 raw [6045551234] outside 0"},
      {"a hit after the logon line is never taken",
       CrLf({keyboard, hit_after, kPlain}), "found 1 raw [Local] outside 0"},
      {"a mark outside the window after the logon line does not count",
       CrLf({earlier, At(70, "Number: ", "1")}),
       "found 1 raw [6045551234] outside 0"},
      {"the logon line's own mark outside the window",
       CrLf({earlier + "   Number: 5"}),
       "found 1 raw [6045551234   Number: 5] outside 1"},
      {"only other nodes' logon lines: the last hit",
       CrLf({other, kPlain, hit_after}), "found 1 raw [777] outside 0"},
      {"sample single-node log", Sample("RG/LOGS/SYSOP.LOG"),
       "found 1 raw [6045551234] outside 0"},
      {"sample node log of node 2", Sample("RG/TEMP2/TEMPLOG.2"),
       "found 1 raw [6045551234] outside 0"},
  };
  for (const auto& c : cases) {
    const LogScan rule = Forward(c.log, kNode1);
    // Without the logon line's flags, which the log choice reads.
    LogScan plain = rule;
    plain.logon_of_node = plain.last_logon_of_node = false;
    EXPECT_EQ(Describe(plain), c.result) << c.name;
    for (std::size_t chunk : {1, 7, 4096}) {
      FileBytes log{c.log};
      EXPECT_EQ(
          Describe(ScanBackward(Backward(log), kNode1, {.chunk_bytes = chunk})),
          Describe(rule))
          << c.name << ", chunk " << chunk;
    }
  }
}

TEST(LogScan, TellsWhetherTheLogHoldsTheNodesLogonLineAndWhetherLast) {
  const std::string one = "Logon node 1 [9:05 PM] (2400 baud)";
  const std::string two = "Logon node 2 [9:06 PM] (2400 baud)";
  const struct {
    const char* name;
    std::string log;
    bool of_node, last;
  } cases[] = {
      {"no logon line", CrLf({kPlain}), false, false},
      {"only another node's", CrLf({two, kPlain}), false, false},
      {"the node's, then another's", CrLf({one, kPlain, two, kPlain}), true,
       false},
      {"another's, then the node's", CrLf({two, one, kPlain}), true, true},
  };
  for (const auto& c : cases) {
    const LogScan rule = Forward(c.log, kNode1);
    EXPECT_EQ(rule.logon_of_node, c.of_node) << c.name;
    EXPECT_EQ(rule.last_logon_of_node, c.last) << c.name;
    FileBytes log{c.log};
    EXPECT_EQ(Describe(ScanBackward(Backward(log), kNode1)), Describe(rule))
        << c.name;
  }
}

// Logs made up to find where the two scans part: every mix of line ends
// (CR LF, CR alone, LF alone, LF CR, for the whole log or line by line),
// marks at and around 40, 41, 65 and 66 and around the cut, near-marks,
// lines longer than the cut, a last line with or without its line end,
// read with chunks and segments small enough for boundaries to fall
// everywhere, on one thread and on several. One seed, one sequence.
class LogGenerator {
 public:
  // With `logons`, a line in four is one like a logon line, for one of a
  // few nodes.
  explicit LogGenerator(std::uint32_t seed, bool logons = false)
      : random_(seed), logons_(logons) {}

  std::string_view Node() {
    static constexpr std::string_view kNodes[] = {"1", " 1", "\t1", "01",
                                                  "2", "",   "x",   "1 0"};
    return kNodes[Pick(std::size(kNodes))];
  }

  int Pick(int n) {
    return static_cast<int>(random_() % static_cast<unsigned>(n));
  }

  std::string Log(std::size_t around) {
    static constexpr std::string_view kEnds[] = {"\r\n", "\r", "\n", "\n\r"};
    // One kind of line end for the whole log, as a board writes, or any.
    const int kind = Pick(6);
    std::string log;
    const int lines = Pick(5) == 0 ? Pick(3) : Pick(30);
    for (int i = 0; i < lines; ++i) {
      log += Line(around);
      if (i + 1 < lines || Pick(3) != 0)
        log += kEnds[kind < 4 ? kind : Pick(4)];
    }
    return log;
  }

  ScanOptions Options(std::size_t log_size, bool threaded) {
    ScanOptions o;
    static constexpr std::size_t kChunks[] = {1, 3, 16, 64, 100, 4096, 8192};
    o.chunk_bytes = Pick(3) == 0 ? 1 + static_cast<std::size_t>(Pick(5000))
                                 : kChunks[Pick(std::size(kChunks))];
    // Small chunks on small logs only, to keep the reads few.
    o.chunk_bytes = std::max<std::size_t>(o.chunk_bytes, log_size / 300);
    o.segment_bytes =
        Pick(3) == 0 ? o.chunk_bytes * (1 + static_cast<std::size_t>(Pick(4)))
                     : 1 + static_cast<std::size_t>(Pick(20000));
    static constexpr unsigned kThreads[] = {2, 3, 8};
    o.threads = threaded ? kThreads[Pick(std::size(kThreads))] : 1;
    o.thread_threshold = Pick(2) ? 0 : static_cast<std::uint64_t>(Pick(20000));
    o.use_avx2 = Pick(2) != 0;
    return o;
  }

 private:
  std::string Filler(std::size_t n) {
    std::string s;
    s.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
      const int kind = Pick(24);
      s += kind == 0   ? '\0'
           : kind == 1 ? static_cast<char>(128 + Pick(128))
           : kind < 5  ? ":)rRdDnN( "[Pick(10)]
                       : static_cast<char>('0' + Pick(10));
    }
    return s;
  }

  std::size_t Position() {
    static constexpr std::size_t kEdges[] = {1,  2,  39, 40, 41, 42, 52,
                                             64, 65, 66, 67, 70, 74};
    return Pick(4) == 0 ? 1 + static_cast<std::size_t>(Pick(200))
                        : kEdges[Pick(std::size(kEdges))];
  }

  std::string_view Mark() {
    static constexpr std::string_view kMarks[] = {
        "NUMBER: ",   "number: ",   "Number: ", "(KEYBOARD)", "(keyboard)",
        "(Keyboard)", "NUMBER:",    "umber: ",  "(KEYBOAR",   "NUMBER:5",
        "NUMBER;  ",  "(KEYBOARD]", "nUMBER: "};
    return kMarks[Pick(std::size(kMarks))];
  }

  // One line without its line end; `around` is a size worth straddling.
  // A logon line as the board writes it, or one a little off: colour codes
  // (sometimes enough to put the L past 128 bytes), either case, node
  // numbers with leading zeros, a number the line ends at, the marks at
  // their places or anywhere.
  std::string LogonLike() {
    std::string line;
    const int codes = Pick(8) == 0 ? 60 + Pick(10) : Pick(3) ? 0 : Pick(4);
    for (int i = 0; i < codes; ++i) line += "^" + std::to_string(Pick(10));
    static constexpr std::string_view kStarts[] = {
        "Logon node ", "LOGON NODE ",  "logon Node ",  "Logon  node ",
        "Logon node",  "xLogon node ", "Logon nodes ", "^Logon node "};
    line += kStarts[Pick(3) ? 0 : Pick(std::size(kStarts))];
    static constexpr std::string_view kNumbers[] = {
        "1", "2", "01", "0", "10", "", "123456789012345678901"};
    line += kNumbers[Pick(3) ? Pick(2) : Pick(std::size(kNumbers))];
    if (Pick(8) == 0) return line;
    line += Pick(2) ? "^5 [9:05 PM  Thu Mar 18, 1999]^4"
                    : " [9:05 PM  Thu Mar 18, 1999]";
    static constexpr std::string_view kTails[] = {
        " (2400 baud) Number: 6045551234", " (14400 baud/Reliable) Number: P",
        " (Keyboard)", " (2400 baud)", ""};
    line += kTails[Pick(std::size(kTails))];
    if (Pick(4) == 0) {
      line.resize(std::max(line.size(), Position() - 1), '.');
      line += Mark();
    }
    return line;
  }

  std::string Line(std::size_t around) {
    if (logons_ && Pick(4) == 0) return LogonLike();
    switch (Pick(10)) {
      case 0:
        return "";
      case 1:
      case 2:
        return kPlain;
      case 3:
        return Filler(static_cast<std::size_t>(Pick(80)));
      case 4:
      case 5:
      case 6: {  // marks at the edges, one or more to a line
        std::string line;
        for (int k = 1 + Pick(3); k > 0; --k) {
          line.resize(std::max(line.size(), Position() - 1), '.');
          line += Mark();
        }
        return line + Filler(static_cast<std::size_t>(Pick(12)));
      }
      case 7: {  // around the cut, a mark perhaps straddling it
        std::string line = Pick(2) ? At(Position(), Mark()) : "";
        const std::size_t to =
            kMaxLineBytes - 12 + static_cast<std::size_t>(Pick(14));
        line += Filler(to > line.size() ? to - line.size() : 0);
        if (Pick(2)) line += Mark();
        if (Pick(3) == 0) line += Filler(static_cast<std::size_t>(Pick(9000)));
        return line;
      }
      case 8: {  // longer than the cut, full of marks beyond it
        std::string line = Pick(2) ? At(Position(), Mark()) : "";
        for (int k = Pick(800); k > 0; --k) line += Mark();
        return line;
      }
      default: {  // around a boundary
        std::string line = At(Position(), Mark());
        const std::size_t to = around + static_cast<std::size_t>(Pick(24));
        line += Filler(to > line.size() + 12 ? to - line.size() - 12 : 0);
        return line;
      }
    }
  }

  std::mt19937 random_;
  bool logons_;
};

// `logs` generated logs, each scanned backwards with three sets of
// options, against the rule.
// With `logons`, logon lines among them, each log scanned for one of a few
// nodes.
void ExpectAgreementOnGeneratedLogs(std::uint32_t seed, int logs, bool threaded,
                                    bool logons = false) {
  LogGenerator gen(seed, logons);
  int found = 0, outside = 0, outside_after_hit = 0, of_node = 0,
      last_of_node = 0;
  for (int n = 0; n < logs; ++n) {
    const std::size_t around =
        gen.Pick(2) ? 60 + static_cast<std::size_t>(gen.Pick(200))
                    : kMaxLineBytes + static_cast<std::size_t>(gen.Pick(9000));
    const std::string text = gen.Log(around);
    const NodeNumber node =
        logons ? NodeNumber(std::string(gen.Node())) : kNoLogonNode;
    const LogScan rule = Forward(text, node);
    found += rule.found;
    outside += rule.mark_outside_window;
    outside_after_hit += rule.found && rule.mark_outside_window;
    of_node += rule.logon_of_node;
    last_of_node += rule.last_logon_of_node;
    for (int k = 0; k < 3; ++k) {
      const ScanOptions options = gen.Options(text.size(), threaded);
      FileBytes log{text};
      EXPECT_EQ(Describe(ScanBackward(Backward(log), node, options)),
                Describe(rule))
          << "log " << n << ", node [" << node.text() << "], "
          << Describe(options);
    }
    FileBytes log{text};
    EXPECT_EQ(Describe(ScanBackwardPlain(Backward(log), node)), Describe(rule))
        << "the plain backward scan, log " << n << ", node [" << node.text()
        << "]";
    if (::testing::Test::HasFailure()) break;
  }
  // The generator does reach each kind of answer.
  EXPECT_GT(found, logs / 4);
  EXPECT_GT(outside, logs / 8);
  EXPECT_GT(outside_after_hit, logs / 20);
  EXPECT_GT(logs - found, logs / 8);
  if (logons) {
    EXPECT_GT(of_node, logs / 4);
    EXPECT_GT(logs - of_node, logs / 8);
    EXPECT_GT(of_node - last_of_node, logs / 20);
  }
}

TEST(LogScan, BackwardScanAgreesWithTheRuleOnGeneratedLogs) {
  ExpectAgreementOnGeneratedLogs(20240518, 3000, /*threaded=*/false);
}

// Apart, as threads are dear to start in a test build: each segment on the
// next free thread, the first segment with a hit settling the answer.
TEST(LogScan, ThreadedBackwardScanAgreesWithTheRuleOnGeneratedLogs) {
  ExpectAgreementOnGeneratedLogs(19990318, 400, /*threaded=*/true);
}

TEST(LogScan, BackwardScanAgreesWithTheRuleOnGeneratedLogsWithLogonLines) {
  ExpectAgreementOnGeneratedLogs(19990319, 3000, /*threaded=*/false,
                                 /*logons=*/true);
  ExpectAgreementOnGeneratedLogs(19990320, 400, /*threaded=*/true,
                                 /*logons=*/true);
}

// Lines of several MiB, as a log without line ends would be: the answer
// and the reads stay bounded by the cut, whatever lies beyond it.
TEST(LogScan, HugeLinesAgreeAndAreReadOnce) {
  std::string repeated;
  while (repeated.size() < (3u << 20)) repeated += "Number: ";
  const std::string hit = At(52, "Number: ", "6045551234");
  const struct {
    const char* name;
    std::string log;
  } cases[] = {
      {"one line of marks", repeated},
      {"a hit before a line of marks", CrLf({hit}) + repeated},
      {"a hit in a line of marks", hit + repeated},
      {"marks after a hit", CrLf({hit, repeated, kPlain})},
      {"a hit before a long NUL line",
       CrLf({hit}) + std::string(3u << 20, '\0')},
      {"a line of marks, then a hit", repeated + "\n" + hit},
  };
  for (const auto& c : cases) {
    const LogScan rule = Forward(c.log);
    FileBytes plain{c.log};
    EXPECT_EQ(Describe(ScanBackwardPlain(Backward(plain), kNoLogonNode)),
              Describe(rule))
        << c.name << ", the plain backward scan";
    for (std::size_t chunk : {std::size_t{4096}, std::size_t{1} << 20}) {
      for (unsigned threads : {1u, 4u}) {
        FileBytes log{c.log};
        const ScanOptions options{.chunk_bytes = chunk,
                                  .segment_bytes = 256 << 10,
                                  .threads = threads,
                                  .thread_threshold = 0};
        EXPECT_EQ(Describe(ScanBackward(Backward(log), kNoLogonNode, options)),
                  Describe(rule))
            << c.name << ", " << Describe(options);
        // Each chunk is read once with its margins; nothing twice over.
        EXPECT_LE(log.bytes_read.load(),
                  c.log.size() +
                      (c.log.size() / chunk + 4) * 2 * kMaxLineBytes +
                      threads * (chunk + 2 * kMaxLineBytes))
            << c.name;
      }
    }
  }
}

// The call's logon line near the end of a long log costs what it costs in
// a short one: one small read, and no thread. A hit in a line that is no
// logon line of the node leaves the rest of the log to be read.
TEST(LogScan, TheNodesLogonLineNearTheEndReadsOnlyTheEnd) {
  const struct {
    const char* name;
    std::string hit;
    bool whole;
  } cases[] = {
      {"the node's logon line",
       "Logon node 1 [9:12 PM  Thu Mar 18, 1999] (2400 baud) Number: "
       "6045551234",
       false},
      {"another node's logon line",
       "Logon node 2 [9:12 PM  Thu Mar 18, 1999] (2400 baud) Number: "
       "6045551234",
       true},
      {"no logon line", At(55, "Number: ", "6045551234"), true},
  };
  for (const auto& c : cases) {
    FileBytes log;
    while (log.text.size() < (8u << 20)) log.text += kPlain + "\r\n";
    log.text += CrLf({c.hit, kPlain, kPlain});
    Result<LogScan> scan = ScanBackward(Backward(log), kNode1,
                                        {.chunk_bytes = 1 << 16, .threads = 8});
    ASSERT_TRUE(scan) << c.name;
    EXPECT_EQ(scan->raw, "6045551234") << c.name;
    if (c.whole) {
      EXPECT_GE(log.bytes_read.load(), log.text.size()) << c.name;
    } else {
      EXPECT_EQ(log.reads.load(), 1u) << c.name;
      EXPECT_LE(log.bytes_read.load(), (1u << 16) + 2 * kMaxLineBytes)
          << c.name;
    }
  }
}

TEST(LogScan, ReadFailuresAndLogsCutShortFailTheScan) {
  std::string plain;
  while (plain.size() < (1u << 20)) plain += kPlain + "\r\n";
  const std::string hit_at_end = plain + CrLf({At(41, "NUMBER: ", "1")});
  const std::uint64_t middle = plain.size() / 2;
  const struct {
    const char* name;
    const std::string* text;
    std::uint64_t cut_at, fail_below;
    std::string result;
  } cases[] = {
      {"cut short", &plain, middle, 0, "failure Input past end of file"},
      {"cut by a byte", &plain, plain.size() - 1, 0,
       "failure Input past end of file"},
      {"read error", &plain, UINT64_MAX, middle, "failure Device I/O error"},
      // The hit settles the answer before the scan gets to the fault.
      {"read error before a hit", &hit_at_end, UINT64_MAX, middle,
       "found 1 raw [1] outside 0"},
  };
  for (const auto& c : cases) {
    for (unsigned threads : {1u, 6u}) {
      FileBytes log{*c.text};
      log.cut_at = c.cut_at;
      log.fail_below = c.fail_below;
      EXPECT_EQ(Describe(ScanBackward(Backward(log), kNoLogonNode,
                                      {.chunk_bytes = 8192,
                                       .segment_bytes = 65536,
                                       .threads = threads,
                                       .thread_threshold = 0})),
                c.result)
          << c.name << ", threads " << threads;
    }
  }
}

// The host's file, cut short by another program after the scan opened it:
// the reads come back short and the scan says so, without a signal.
TEST(LogScan, ARealLogCutShortAfterOpeningIsInputPastEnd) {
  for (unsigned threads : {1u, 4u}) {
    TempDir dir;
    std::string text;
    while (text.size() < (3u << 20)) text += kPlain + "\r\n";
    dir.Write("SYSOP.LOG", text);
    MapEnvironment env;
    HostFileSystem files(env, dir.path());
    Result<RandomReader> log = files.OpenRandom("SYSOP.LOG");
    ASSERT_TRUE(log);
    std::filesystem::resize_file(dir.Path("SYSOP.LOG"), text.size() / 3);
    Result<LogScan> scan = ScanBackward(*log, kNoLogonNode,
                                        {.chunk_bytes = 64 << 10,
                                         .segment_bytes = 256 << 10,
                                         .threads = threads,
                                         .thread_threshold = 0});
    ASSERT_FALSE(scan) << "threads " << threads;
    EXPECT_EQ(scan.failure().kind, FailureKind::InputPastEnd);
  }
}

// Sparse files of 100 MiB on the host: a huge last line costs one pass,
// and a hit's huge line is cut as the text reader cuts it.
TEST(LogScan, HugeRealLinesStayBoundedAndCutLikeTheTextReader) {
  constexpr std::uintmax_t kHuge = 100u << 20;
  const std::string hit = CrLf({At(52, "Number: ", "6045551234")});
  const struct {
    const char* name;
    std::string head;
    std::string raw;
  } cases[] = {
      {"hit before a huge last line", hit, "6045551234"},
      {"hit in a huge line", At(41, "NUMBER: ", "555"),
       "555" + std::string(kMaxLineBytes - 48 - 3, '\0')},
  };
  for (const auto& c : cases) {
    TempDir dir;
    dir.Write("SYSOP.LOG", c.head);
    std::filesystem::resize_file(dir.Path("SYSOP.LOG"), kHuge);
    MapEnvironment env;
    HostFileSystem files(env, dir.path());
    Result<RandomReader> log = files.OpenRandom("SYSOP.LOG");
    ASSERT_TRUE(log);
    Result<LogScan> scan = ScanBackward(*log, kNoLogonNode, {.threads = 4});
    ASSERT_TRUE(scan) << c.name;
    EXPECT_EQ(scan->raw, c.raw) << c.name;
  }
}

}  // namespace
}  // namespace vexo
