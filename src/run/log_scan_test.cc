#include "run/log_scan.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "platform/environment.h"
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

TEST(LogScan, TheLastLineWithAHitDecides) {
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

// Sysop logs made up to find where two scans part: every mix of line ends,
// marks at and around the edges of the hit positions, lines around the cut
// of kMaxLineBytes and around the block size, so that blocks end
// everywhere. One seed gives one sequence of logs.
class RandomLogs {
 public:
  explicit RandomLogs(std::uint32_t seed) : random_(seed) {}

  // A block size for the backward scan, mostly small.
  std::size_t Block() {
    return 1 + static_cast<std::size_t>(Pick(4) == 0 ? 5000 : 97);
  }

  // A log of up to 11 lines for scans in blocks of `block` bytes.
  std::string Log(std::size_t block) {
    static constexpr std::string_view kEnds[] = {"\r\n", "\r",     "\n",
                                                 "\n\r", "\r\r\n", ""};
    std::string log;
    const int lines = Pick(12);
    for (int i = 0; i < lines; ++i) {
      log += Line(block);
      // Only the last line may go without a line end.
      log += kEnds[i + 1 == lines ? Pick(6) : Pick(5)];
    }
    return log;
  }

 private:
  int Pick(int n) {
    return static_cast<int>(random_() % static_cast<unsigned>(n));
  }

  std::string Filler(std::size_t n) {
    std::string s;
    for (std::size_t i = 0; i < n; ++i) {
      int kind = Pick(20);
      // Now and then a byte that could begin to tell a mark.
      s += kind == 0   ? '\0'
           : kind == 1 ? static_cast<char>(128 + Pick(128))
           : kind == 2 ? ":)rRdD"[Pick(6)]
                       : static_cast<char>('0' + Pick(10));
    }
    return s;
  }

  std::string Line(std::size_t block) {
    static constexpr std::string_view kMarks[] = {
        "NUMBER: ",   "number: ", "(KEYBOARD)",
        "(keyboard)", "Number: ", "NUMBER:"};
    std::string line;
    switch (Pick(6)) {
      case 0:  // empty
        break;
      case 1:  // short junk
        line = Filler(static_cast<std::size_t>(Pick(60)));
        break;
      case 2:
      case 3: {  // a mark at or near the edges, maybe more than one
        int count = 1 + Pick(2);
        line = Filler(static_cast<std::size_t>(37 + Pick(6)));
        for (int k = 0; k < count; ++k) {
          line.resize(static_cast<std::size_t>(37 + Pick(32)), '.');
          line += kMarks[Pick(6)];
        }
        line += Filler(static_cast<std::size_t>(Pick(12)));
        break;
      }
      case 4: {  // long, around the cut, with or without a hit
        line = Pick(2) ? At(41 + static_cast<std::size_t>(Pick(25)),
                            kMarks[Pick(4)])
                       : "";
        line += Filler(kMaxLineBytes - 8 + static_cast<std::size_t>(Pick(16)) -
                       line.size());
        break;
      }
      default:  // around the block size
        line = At(static_cast<std::size_t>(39 + Pick(30)), kMarks[Pick(6)]);
        line += Filler(block - 10 + static_cast<std::size_t>(Pick(20)));
        break;
    }
    return line;
  }

  std::mt19937 random_;
};

TEST(LogScan, BackwardScanAgreesWithTheForwardScan) {
  RandomLogs logs(20240518);
  TempDir dir;
  int with_hit = 0;
  for (int n = 0; n < 400; ++n) {
    const std::size_t block = logs.Block();
    const std::string log = logs.Log(block);
    if (!ScanBoth(dir, log, block, "case " + std::to_string(n)).empty())
      ++with_hit;
  }
  EXPECT_GT(with_hit, 100);  // the generator does reach the hits
}

TEST(LogScan, HugeLinesStayBoundedAndCutLikeTheForwardReader) {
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

}  // namespace
}  // namespace vexo
