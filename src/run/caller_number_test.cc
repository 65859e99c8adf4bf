#include "run/caller_number.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "console/screen_buffer.h"
#include "core/stops.h"
#include "doubles/faulty_file_system.h"
#include "support/board_session.h"
#include "support/fatal_stop.h"
#include "support/host_facts.h"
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

TEST(ReadSysopLog, LogsThenScansFromTheEnd) {
  Board board;
  board.dir.Write("RG/SYSOP.LOG", Sample("RG/LOGS/SYSOP.LOG"));
  EXPECT_EQ(ReadSysopLog(board.session, "RG\\SYSOP.LOG", NodeNumber("1")).raw,
            "6045551234");
  EXPECT_EQ(board.LogMessages(),
            std::vector<std::string>{" [VEXO]: Reading Renegade Log file"});
  EXPECT_EQ(board.ScreenLines(),
            std::vector<std::string>{"-=[ Now reading Renegade Log file ]=-"});
}

// Renegade's logon lines with colour codes kept: an error-corrected call
// puts "Number: " at position 70, beyond the window.
TEST(ReadSysopLog, TellsOfAMarkOutsideTheWindowAfterTheLastHit) {
  const std::string good =
      "^3Logon node 1^5 [2:30 PM  Thu Mar 18, 1999]^4 (2400 baud) Number: "
      "5559876";
  const std::string reliable =
      "^3Logon node 1^5 [9:05 PM  Thu Mar 18, 1999]^4 (14400 baud/Reliable) "
      "Number: 6045551234";
  const std::string door = "   Opened door C:\\RG\\VEXO\\VEXO.EXE";
  const struct {
    const char* name;
    std::string log;
    std::string raw;
    bool outside;
  } cases[] = {
      {"after a good line", support::CrLf({good, door, reliable, door}),
       "5559876", true},
      {"before a good line", support::CrLf({reliable, door, good, door}),
       "5559876", false},
      {"no good line", support::CrLf({reliable, door}), "", true},
  };
  for (const auto& c : cases) {
    Board board;
    board.dir.Write("RG/SYSOP.LOG", c.log);
    // For a node without a logon line in the log: the last hit counts.
    const LogScan scan =
        ReadSysopLog(board.session, "RG\\SYSOP.LOG", NodeNumber("2"));
    EXPECT_EQ(scan.raw, c.raw) << c.name;
    EXPECT_EQ(scan.mark_outside_window, c.outside) << c.name;
  }
}

TEST(ReadSysopLog, LogThatCannotBeOpenedStopsBeforeAnythingIsLogged) {
  const struct {
    const char* name;
    std::string log;
    const char* description;
  } cases[] = {
      {"missing log", "RG\\SYSOP.LOG", "File not found"},
      {"missing node directory", "RG\\TEMP3\\TEMPLOG.3", "Path not found"},
      {"a device", support::DeviceDosName(), "Path/File access error"},
  };
  for (const auto& c : cases) {
    Board board;
    board.dir.MakeDir("RG");
    const auto stop = support::StopOf(
        [&] { ReadSysopLog(board.session, c.log, NodeNumber("1")); });
    ASSERT_TRUE(stop) << c.name << ": no fatal stop";
    EXPECT_EQ(stop->failure.Description(), c.description) << c.name;
    EXPECT_EQ(stop->unit, Unit::SysopLog) << c.name;
    EXPECT_EQ(stop->op, Op::Open) << c.name;
    EXPECT_EQ(board.dir.Read("VEXO.LOG"), "") << c.name;
    EXPECT_EQ(board.screen.last_row_used(), 0) << c.name;
  }
}

// A log that fails under the scan stops the run at the log's read, with no
// signal: cut short after it was opened (a real file), or a read error.
TEST(ReadSysopLog, LogThatFailsWhileReadIsTheFatalStopOfTheRead) {
  std::string log;
  while (log.size() < (1u << 20)) log += Sample("RG/LOGS/SYSOP.LOG");
  for (const char* name : {"cut short", "read error"}) {
    Board board;
    board.dir.Write("RG/SYSOP.LOG", log);
    FaultyFileSystem faulty(board.files);
    const bool cut_short = std::string_view(name) == "cut short";
    // Another program cuts the log short before the first read, after its
    // size was taken.
    std::once_flag cut;
    if (cut_short) {
      faulty.Before(FileOp::Read, "RG\\SYSOP.LOG", [&] {
        std::call_once(cut, [&] {
          std::filesystem::resize_file(board.dir.Path("RG/SYSOP.LOG"), 1000);
        });
      });
    } else {
      faulty.Fail(FileOp::Read, "RG\\SYSOP.LOG",
                  Failure{FailureKind::DeviceIoError});
    }
    Session session(board.host.Over(faulty), board.screen);
    session.log.Open(board.files, board.clock, "VEXO.LOG");
    const auto stop = support::StopOf(
        [&] { ReadSysopLog(session, "RG\\SYSOP.LOG", NodeNumber("1")); });
    ASSERT_TRUE(stop) << name << ": no fatal stop";
    EXPECT_EQ(stop->failure.Description(),
              cut_short ? "Input past end of file" : "Device I/O error")
        << name;
    EXPECT_EQ(stop->unit, Unit::SysopLog) << name;
    EXPECT_EQ(stop->op, Op::Read) << name;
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
  ReportCaller(
      board.session, {"6045551234", "604-555-1234", CallerClass::Number},
      {"JOHN SMITH ", " 604-555-1234", NodeNumber(" 1"), "555"}, LogScan{});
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

// A mark outside the window is told after the report. In a log without
// logon lines kept colour codes are what most often put it there; in this
// call's logon line they take no column, and only the line's own length
// does.
TEST(ReportCaller, AMarkOutsideTheWindowIsToldAfterTheReport) {
  const struct {
    bool from_logon_line;
    std::string_view advice;
  } cases[] = {
      {false, "; strip colour codes off the sysop log"},
      {true, "; the logon line is too long for them"},
  };
  for (const auto& c : cases) {
    Board board;
    ReportCaller(board.session,
                 {"5559876", "604-555-9876", CallerClass::Number},
                 {"JOHN SMITH", "604-555-1234", NodeNumber("1"), "555"},
                 LogScan{.found = true,
                         .raw = "5559876",
                         .mark_outside_window = true,
                         .logon_of_node = c.from_logon_line});
    EXPECT_EQ(board.LogMessages(),
              (std::vector<std::string>{
                  " [VEXO]: Caller was identified as 604-555-9876",
                  " [VEXO]: Number in Door file is 604-555-1234",
                  " [VEXO]: User name is JOHN SMITH on Node: 1",
                  " [VEXO]: Caller-ID mark outside columns 41 to 65 ignored" +
                      std::string(c.advice)}));
    EXPECT_EQ(board.ScreenLines(),
              (std::vector<std::string>{
                  "-=[ Caller was identified as 604-555-9876 ]=-",
                  "-=[ Number in Door file is 604-555-1234 ]=-",
                  "-=[ User name is JOHN SMITH on Node: 1 ]=-",
                  "-=[ Caller-ID mark outside columns 41 to 65 ignored ]=-"}));
  }
}

TEST(ReportCaller, EmptyValuesLeaveTheTextsAdjacent) {
  Board board;
  ReportCaller(board.session, {"", "604--", CallerClass::None}, {}, LogScan{});
  EXPECT_EQ(board.LogMessages()[2], " [VEXO]: User name is  on Node: ");
  EXPECT_EQ(board.ScreenLines()[1], "-=[ Number in Door file is  ]=-");
}

}  // namespace
}  // namespace vexo
