#include "run/caller_number.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/screen_buffer.h"
#include "core/stops.h"
#include "support/board_session.h"
#include "support/samples.h"

namespace vexo {
namespace {

using support::Sample;

// A board on the evening of the sample calls, with VEXO.LOG open.
struct Board : support::BoardSession<> {
  Board() : BoardSession(support::kCallEvening) {
    SetToggleDefaults(session.config);
    OpenLog();
  }
};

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

// The class as the message type and the output menu see it: a keyboard
// logon only as found, "P" and "O" after the underscore, no class for an
// empty text or a single other character.
TEST(CallerClass, FromTheRawCallerIdText) {
  const struct {
    std::string found;
    CallerClass caller_class;
  } cases[] = {
      {"", CallerClass::None},
      {"_", CallerClass::None},
      {"X", CallerClass::None},
      {"_X", CallerClass::None},
      {"p", CallerClass::None},
      {"7", CallerClass::None},
      {"P", CallerClass::Private},
      {"_P", CallerClass::Private},
      {"O", CallerClass::OutOfArea},
      {"_O", CallerClass::OutOfArea},
      {"Local", CallerClass::Local},
      {"_Local", CallerClass::Number},
      {"local", CallerClass::Number},
      {"5551234", CallerClass::Number},
      {"6045551234", CallerClass::Number},
      {"6045551234 ", CallerClass::Number},
      {"P ", CallerClass::Number},
      {"__P", CallerClass::Number},
      {"ab", CallerClass::Number},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Classify(c.found, "604").caller_class, c.caller_class)
        << '"' << c.found << '"';
  }
}

TEST(ReportCaller, ThreeLogLinesThenThreeProgressLinesUntrimmed) {
  Board board;
  ReportCaller(board.session,
               {"6045551234", "604-555-1234", CallerClass::Number},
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
  ReportCaller(board.session, {"", "604--", CallerClass::None}, {});
  EXPECT_EQ(board.LogMessages()[2], " [VEXO]: User name is  on Node: ");
  EXPECT_EQ(board.ScreenLines()[1], "-=[ Number in Door file is  ]=-");
}

}  // namespace
}  // namespace vexo
