#include "run/daily_data.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "console/screen_buffer.h"
#include "core/stops.h"
#include "support/board_session.h"
#include "support/fatal_stop.h"
#include "support/temp_dir.h"

namespace vexo {
namespace {

using support::CrLf;

constexpr std::string_view kToday = "03-18-1999";
constexpr std::string_view kMaintaining =
    " [VEXO]: Date has been changed.  Maintaining data file";
constexpr std::string_view kMaintained = " [VEXO]: Daily maintenance completed";

// A board tree with its configuration directory CFG\ and the activity log
// open there, on 18 March 1999.
struct Board : support::BoardSession<> {
  Board() : BoardSession(support::kCallEvening) {
    dir.MakeDir("CFG");
    session.config_dir = "CFG\\";
    SetToggleDefaults(session.config);
    session.config.SysopLogPath = "LOGS\\";
    session.config.MainPath = "RG\\";
    OpenLog("CFG/VEXO.LOG");
  }
};

TEST(DailyData, ChoosesTheLogAsTheDateAndMultiTaskingSay) {
  const struct {
    const char* name;
    std::optional<std::string> ddf;  // nullopt: no file
    std::int16_t multitasking;
    std::string_view node;
    std::string log;
    std::string ddf_after;
    bool maintenance_lines;
  } cases[] = {
      {"no file, single node", std::nullopt, 2, "1", "LOGS\\SYSOP1.LOG",
       CrLf({kToday}), false},
      {"no file, multi-node", std::nullopt, 1, "1", "LOGS\\SYSOP1.LOG",
       CrLf({kToday}), true},
      {"empty file", "", 2, "1", "LOGS\\SYSOP1.LOG", CrLf({kToday}), false},
      {"today, single node", CrLf({kToday, "kept"}), 2, "1", "LOGS\\SYSOP.LOG",
       CrLf({kToday, "kept"}), false},
      {"today, multi-node", CrLf({kToday}), 1, "3", "RG\\TEMP3\\TEMPLOG.3",
       CrLf({kToday}), false},
      {"node with blanks", CrLf({kToday}), 1, " 3 ", "RG\\TEMP 3 \\TEMPLOG. 3 ",
       CrLf({kToday}), false},
      {"today, other value counts as No", CrLf({kToday}), 3, "1",
       "LOGS\\SYSOP.LOG", CrLf({kToday}), false},
      {"today, zero counts as No", CrLf({kToday}), 0, "1", "LOGS\\SYSOP.LOG",
       CrLf({kToday}), false},
      {"yesterday, multi-node", CrLf({"03-17-1999"}), 1, "3",
       "LOGS\\SYSOP1.LOG", CrLf({kToday}), true},
      {"today and a blank", CrLf({"03-18-1999 "}), 2, "1", "LOGS\\SYSOP1.LOG",
       CrLf({kToday}), false},
      {"LF line end", "03-18-1999\n", 2, "1", "LOGS\\SYSOP.LOG", "03-18-1999\n",
       false},
  };
  for (const auto& c : cases) {
    Board board;
    board.session.config.At(Toggle::MultiTasking) = c.multitasking;
    if (c.ddf) board.dir.Write("CFG/VEXO.DDF", *c.ddf);
    DailyData daily = CheckDailyData(board.session);
    EXPECT_EQ(SelectSysopLog(board.session, daily, c.node), c.log) << c.name;
    EXPECT_EQ(board.dir.Read("CFG/VEXO.DDF"), c.ddf_after) << c.name;
    std::vector<std::string> expected = {
        " [VEXO]: Checking for Vexo Daily Data file"};
    if (c.maintenance_lines) {
      expected.push_back(std::string(kMaintaining));
      expected.push_back(std::string(kMaintained));
    }
    EXPECT_EQ(board.LogMessages(), expected) << c.name;
    EXPECT_EQ(board.screen.RowText(1).substr(0, 41),
              "-=[ Checking for Vexo Daily Data file ]=-")
        << c.name;
    EXPECT_EQ(board.screen.last_row_used(), 1) << c.name;
  }
}

TEST(DailyData, StoredDateIsTheFirstLineOrEmptyWhenCreated) {
  Board board;
  EXPECT_EQ(CheckDailyData(board.session).stored_date, "");
  board.dir.Write("CFG/VEXO.DDF", "not a date\rsecond\r\n");
  EXPECT_EQ(CheckDailyData(board.session).stored_date, "not a date");
}

TEST(DailyData, SecondRunOfTheDayReadsTheCurrentLog) {
  Board board;
  for (std::string_view expected : {"LOGS\\SYSOP1.LOG", "LOGS\\SYSOP.LOG"}) {
    DailyData daily = CheckDailyData(board.session);
    EXPECT_EQ(SelectSysopLog(board.session, daily, "1"), expected);
  }
}

TEST(DailyData, ReplacesTheFileWholeAndLeavesNoTemporaryFile) {
  Board board;
  board.dir.Write("CFG/VEXO.DDF", CrLf({"03-17-1999"}));
  WriteDailyData(board.files, "CFG\\VEXO.DDF", board.clock, Unit::DailyData);
  EXPECT_EQ(board.dir.Read("CFG/VEXO.DDF"), CrLf({kToday}));
  EXPECT_EQ(board.dir.List("CFG"),
            (std::vector<std::string>{"VEXO.DDF", "VEXO.LOG"}));
}

TEST(DailyData, FileThatCannotBeWrittenIsAFatalStop) {
  Board board;
  board.session.config_dir = "MISSING\\";
  const auto stop = support::StopOf([&] { CheckDailyData(board.session); });
  ASSERT_TRUE(stop) << "no fatal stop";
  EXPECT_EQ(stop->failure.kind, FailureKind::PathNotFound);
  EXPECT_EQ(stop->unit, Unit::DailyData);
  EXPECT_EQ(stop->op, Op::Create);
}

// A run's file and the one /INIT writes are the same one line, and each
// stops at its own address.
TEST(DailyData, OneWriterForEachCallerStopsAtTheCallersUnit) {
  for (Unit unit : {Unit::DailyData, Unit::Start}) {
    Board board;
    WriteDailyData(board.files, "VEXO.DDF", board.clock, unit);
    EXPECT_EQ(board.dir.Read("VEXO.DDF"), CrLf({kToday}));
    const auto stop = support::StopOf([&] {
      WriteDailyData(board.files, "MISSING\\VEXO.DDF", board.clock, unit);
    });
    ASSERT_TRUE(stop) << "no fatal stop";
    EXPECT_EQ(stop->failure.kind, FailureKind::PathNotFound);
    EXPECT_EQ(stop->unit, unit);
    EXPECT_EQ(stop->op, Op::Create);
  }
}

}  // namespace
}  // namespace vexo
