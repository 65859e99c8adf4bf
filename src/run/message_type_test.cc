#include "run/message_type.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/screen_buffer.h"
#include "core/stops.h"
#include "support/board_session.h"
#include "support/temp_dir.h"

namespace vexo {
namespace {

using support::CrLf;
using Lines = std::vector<std::string>;

constexpr std::int16_t kYes = 1, kNo = 2, kCbv = 3;

// A board whose configuration directory CFG\ holds the two lists.
class MessageTypeTest : public ::testing::Test, public support::BoardSession<> {
 protected:
  MessageTypeTest() {
    dir.MakeDir("CFG");
    session.config_dir = "CFG\\";
    SetToggleDefaults(session.config);
    session.config.OutOfAreaListName = "AREAS";
    session.config.IgnoreListName = "FRIENDS";
    OpenLog("CFG/VEXO.LOG");
  }

  void Set(Toggle t, std::int16_t v) { session.config.At(t) = v; }
  std::int16_t Get(Toggle t) const { return session.config.At(t); }
};

const CallerId kNormal{"6045551234", "604-555-1234", CallerClass::Number};
const CallerId kPrivate{"P", "ITS-PRI-VATE", CallerClass::Private};
const CallerId kOutOfArea{"O", "OUT-OF -AREA", CallerClass::OutOfArea};

TEST_F(MessageTypeTest, OutcomeTable) {
  const struct {
    std::string name;
    CallerId caller;
    std::string door_phone;
    std::int16_t verify, accept_private, accept_ooa;
    std::string_view type;
    std::int16_t normal_after, private_after, ooa_after;
  } cases[] = {
      {"verified number", kNormal, "604-555-1234", kYes, kYes, kYes, kAvoidNone,
       kYes, kYes, kYes},
      {"other number", kNormal, "604-555-9999", kYes, kYes, kCbv, kDoesNotMatch,
       kNo, kNo, kNo},
      {"no hit in the log",
       {"", "604--", CallerClass::None},
       "604-555-1234",
       kYes,
       kYes,
       kYes,
       kDoesNotMatch,
       kNo,
       kNo,
       kNo},
      {"verification off", kNormal, "604-555-9999", kNo, kNo, kNo, kAvoidNone,
       kYes, kNo, kNo},
      {"verification off, private not accepted", kPrivate, "", kNo, kNo, kYes,
       kAvoidNone, kYes, kNo, kYes},
      {"private not accepted", kPrivate, "", kYes, kNo, kYes, kAvoidPvt, kYes,
       kNo, kYes},
      {"private accepted", kPrivate, "", kYes, kYes, kNo, kAvoidNone, kYes,
       kYes, kNo},
      {"private call-back", kPrivate, "", kYes, kCbv, kNo, kAvoidNone, kYes,
       kCbv, kNo},
      {"out of area not accepted", kOutOfArea, "", kYes, kYes, kNo, kAvoidOoa,
       kYes, kYes, kNo},
      {"out of area call-back", kOutOfArea, "", kYes, kYes, kCbv, kAvoidNone,
       kYes, kYes, kCbv},
      {"verify toggle 0 compares", kNormal, "x", 0, kYes, kYes, kDoesNotMatch,
       kNo, kNo, kNo},
  };
  for (const auto& c : cases) {
    Set(Toggle::AcceptNormal, kYes);
    Set(Toggle::AcceptPrivate, c.accept_private);
    Set(Toggle::AcceptOutOfArea, c.accept_ooa);
    Set(Toggle::VerifyNumber, c.verify);
    DropFileValues drop;
    drop.door_phone = c.door_phone;
    EXPECT_EQ(SelectMessageType(session, c.caller, drop), c.type) << c.name;
    EXPECT_EQ(Get(Toggle::AcceptNormal), c.normal_after) << c.name;
    EXPECT_EQ(Get(Toggle::AcceptPrivate), c.private_after) << c.name;
    EXPECT_EQ(Get(Toggle::AcceptOutOfArea), c.ooa_after) << c.name;
  }
}

TEST_F(MessageTypeTest, LocalLogonReadsNoListAndLogsNothing) {
  Set(Toggle::CheckOutOfArea, kYes);
  Set(Toggle::UseIgnoreList, kYes);  // neither list exists
  Set(Toggle::VerifyNumber, kYes);
  Set(Toggle::AcceptNormal, kNo);
  EXPECT_EQ(
      SelectMessageType(session, {"Local", "Local", CallerClass::Local}, {}),
      kAvoidNone);
  EXPECT_EQ(Get(Toggle::AcceptNormal), kNo);
  EXPECT_EQ(LogMessages(), Lines{});
  EXPECT_EQ(ScreenLines(), Lines{});
}

TEST_F(MessageTypeTest, OutOfAreaListDecidesOnlyForOutOfAreaCallers) {
  dir.Write("CFG/AREAS.OOA", CrLf({"; exchanges we call back", "929-935",
                                   "END_OF_LIST", "555"}));
  Set(Toggle::CheckOutOfArea, kYes);
  const struct {
    std::string name;
    CallerId caller;
    std::string exchange;
    std::int16_t verify, accept_ooa;
    std::string_view type;
    std::int16_t ooa_after;
  } cases[] = {
      {"listed", kOutOfArea, "930", kNo, kYes, kAvoidNone, kYes},
      {"listed, not accepted: step 4 stands", kOutOfArea, "930", kYes, kNo,
       kAvoidOoa, kNo},
      {"not listed", kOutOfArea, "555", kNo, kYes, kNotOoa, kNo},
      {"no exchange", kOutOfArea, "", kNo, kYes, kNotOoa, kNo},
      {"normal caller, not listed", kNormal, "555", kNo, kYes, kAvoidNone,
       kYes},
      {"private caller, listed", kPrivate, "931", kNo, kYes, kAvoidNone, kYes},
  };
  for (const auto& c : cases) {
    Set(Toggle::VerifyNumber, c.verify);
    Set(Toggle::AcceptOutOfArea, c.accept_ooa);
    DropFileValues drop;
    drop.door_exchange = c.exchange;
    EXPECT_EQ(SelectMessageType(session, c.caller, drop), c.type) << c.name;
    EXPECT_EQ(Get(Toggle::AcceptOutOfArea), c.ooa_after) << c.name;
  }
}

TEST_F(MessageTypeTest, IgnoreListValidatesButKeepsAcceptPrivate) {
  dir.Write("CFG/FRIENDS.IGN",
            CrLf({"604-555-1234", "OUT-OF -AREA", "ITS-PRI-VATE"}));
  Set(Toggle::UseIgnoreList, kYes);
  Set(Toggle::VerifyNumber, kYes);
  Set(Toggle::CheckOutOfArea, kYes);
  dir.Write("CFG/AREAS.OOA", CrLf({"929"}));
  const struct {
    std::string name;
    CallerId caller;
    std::int16_t normal_after, private_after, ooa_after;
  } cases[] = {
      {"number that does not match", kNormal, kYes, kNo, kYes},
      {"out of area, not in the list", kOutOfArea, kYes, kNo, kYes},
      {"private", kPrivate, kYes, kNo, kYes},
  };
  for (const auto& c : cases) {
    Set(Toggle::AcceptNormal, kYes);
    Set(Toggle::AcceptPrivate, kNo);
    Set(Toggle::AcceptOutOfArea, kNo);
    DropFileValues drop;
    drop.door_phone = "604-555-0000";
    drop.door_exchange = "555";
    EXPECT_EQ(SelectMessageType(session, c.caller, drop), kIgnore) << c.name;
    EXPECT_EQ(Get(Toggle::AcceptNormal), c.normal_after) << c.name;
    EXPECT_EQ(Get(Toggle::AcceptPrivate), c.private_after) << c.name;
    EXPECT_EQ(Get(Toggle::AcceptOutOfArea), c.ooa_after) << c.name;
  }
}

TEST_F(MessageTypeTest, LogAndProgressLinesInOrder) {
  dir.Write("CFG/AREAS.OOA", CrLf({"555"}));
  dir.Write("CFG/FRIENDS.IGN", CrLf({"604-555-1234"}));
  Set(Toggle::CheckOutOfArea, kYes);
  Set(Toggle::UseIgnoreList, kYes);
  DropFileValues drop;
  drop.door_phone = "604-555-1234";
  drop.door_exchange = "555";
  EXPECT_EQ(SelectMessageType(session, kNormal, drop), kIgnore);
  EXPECT_EQ(LogMessages(),
            (Lines{" [VEXO]: Searching for Message output type",
                   " [VEXO]: Reading Lists of Out Of Area numbers",
                   " [VEXO]: Number matched with the list",
                   " [VEXO]: Reading Ignore List",
                   " [VEXO]: Number matched with the list"}));
  EXPECT_EQ(ScreenLines(),
            (Lines{"-=[ Reading Lists of Out Of Area numbers ]=-",
                   "-=[ Number matched with the list ]=-",
                   "-=[ Reading Ignore List ]=-"}));
}

TEST_F(MessageTypeTest, ListsWithoutAMatchAreNoError) {
  dir.Write("CFG/AREAS.OOA", CrLf({"929", "; the end"}));
  dir.Write("CFG/FRIENDS.IGN", CrLf({"604-555-0000", ";", "  ; more"}));
  Set(Toggle::CheckOutOfArea, kYes);
  Set(Toggle::UseIgnoreList, kYes);
  DropFileValues drop;
  drop.door_phone = "604-555-1234";
  EXPECT_EQ(SelectMessageType(session, kNormal, drop), kAvoidNone);
  EXPECT_EQ(LogMessages(),
            (Lines{" [VEXO]: Searching for Message output type",
                   " [VEXO]: Reading Lists of Out Of Area numbers",
                   " [VEXO]: Reading Ignore List"}));
}

TEST_F(MessageTypeTest, AMissingListIsAFatalStopAfterItsLines) {
  const struct {
    Toggle toggle;
    Unit unit;
    std::string last_log, last_screen;
  } cases[] = {
      {Toggle::CheckOutOfArea, Unit::OutOfAreaList,
       " [VEXO]: Reading Lists of Out Of Area numbers",
       "-=[ Reading Lists of Out Of Area numbers ]=-"},
      {Toggle::UseIgnoreList, Unit::IgnoreList, " [VEXO]: Reading Ignore List",
       "-=[ Reading Ignore List ]=-"},
  };
  for (const auto& c : cases) {
    Set(Toggle::CheckOutOfArea, kNo);
    Set(Toggle::UseIgnoreList, kNo);
    Set(c.toggle, kYes);
    try {
      (void)SelectMessageType(session, kNormal, {});
      ADD_FAILURE() << "no fatal stop for " << static_cast<int>(c.unit);
    } catch (const FatalStop& stop) {
      EXPECT_EQ(stop.failure.Description(), "File not found");
      EXPECT_EQ(stop.unit, c.unit);
      EXPECT_EQ(LogMessages().back(), c.last_log);
      EXPECT_EQ(ScreenLines().back(), c.last_screen);
    }
  }
}

}  // namespace
}  // namespace vexo
