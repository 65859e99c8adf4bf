#include "run/message_type.h"

#include <gtest/gtest.h>

#include <ostream>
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
using Lines = std::vector<std::string>;

constexpr std::int16_t kYes = 1, kNo = 2, kCbv = 3;

// AcceptNormal, AcceptPrivate and AcceptOutOfArea, the toggles a message
// type can change.
struct Accepts {
  std::int16_t normal, pvt, ooa;
  friend bool operator==(const Accepts&, const Accepts&) = default;
  friend std::ostream& operator<<(std::ostream& out, const Accepts& a) {
    return out << "{normal " << a.normal << ", pvt " << a.pvt << ", ooa "
               << a.ooa << "}";
  }
};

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
  void SetAccepts(Accepts a) {
    Set(Toggle::AcceptNormal, a.normal);
    Set(Toggle::AcceptPrivate, a.pvt);
    Set(Toggle::AcceptOutOfArea, a.ooa);
  }
  Accepts GetAccepts() const {
    return {Get(Toggle::AcceptNormal), Get(Toggle::AcceptPrivate),
            Get(Toggle::AcceptOutOfArea)};
  }
};

const CallerId kNormal{"6045551234", "604-555-1234", CallerClass::Number};
const CallerId kPrivate{"P", "ITS-PRI-VATE", CallerClass::Private};
const CallerId kOutOfArea{"O", "OUT-OF -AREA", CallerClass::OutOfArea};

TEST_F(MessageTypeTest, OutcomeTable) {
  const struct {
    std::string name;
    CallerId caller;
    std::string door_phone;
    std::int16_t verify;
    Accepts before;
    std::string_view type;
    Accepts after;
  } cases[] = {
      {.name = "verified number",
       .caller = kNormal,
       .door_phone = "604-555-1234",
       .verify = kYes,
       .before = {.normal = kYes, .pvt = kYes, .ooa = kYes},
       .type = kAvoidNone,
       .after = {.normal = kYes, .pvt = kYes, .ooa = kYes}},
      {.name = "other number",
       .caller = kNormal,
       .door_phone = "604-555-9999",
       .verify = kYes,
       .before = {.normal = kYes, .pvt = kYes, .ooa = kCbv},
       .type = kDoesNotMatch,
       .after = {.normal = kNo, .pvt = kNo, .ooa = kNo}},
      {.name = "no hit in the log",
       .caller = {"", "604--", CallerClass::None},
       .door_phone = "604-555-1234",
       .verify = kYes,
       .before = {.normal = kYes, .pvt = kYes, .ooa = kYes},
       .type = kDoesNotMatch,
       .after = {.normal = kNo, .pvt = kNo, .ooa = kNo}},
      {.name = "a single other character",
       .caller = {"7", "604-7-7", CallerClass::None},
       .door_phone = "604-555-1234",
       .verify = kYes,
       .before = {.normal = kYes, .pvt = kYes, .ooa = kYes},
       .type = kDoesNotMatch,
       .after = {.normal = kNo, .pvt = kNo, .ooa = kNo}},
      {.name = "\"_Local\" is a number",
       .caller = {"Local", "604-Loc-ocal", CallerClass::Number},
       .door_phone = "Local",
       .verify = kYes,
       .before = {.normal = kYes, .pvt = kYes, .ooa = kYes},
       .type = kDoesNotMatch,
       .after = {.normal = kNo, .pvt = kNo, .ooa = kNo}},
      {.name = "verification off",
       .caller = kNormal,
       .door_phone = "604-555-9999",
       .verify = kNo,
       .before = {.normal = kYes, .pvt = kNo, .ooa = kNo},
       .type = kAvoidNone,
       .after = {.normal = kYes, .pvt = kNo, .ooa = kNo}},
      {.name = "verification off, private not accepted",
       .caller = kPrivate,
       .door_phone = "",
       .verify = kNo,
       .before = {.normal = kYes, .pvt = kNo, .ooa = kYes},
       .type = kAvoidNone,
       .after = {.normal = kYes, .pvt = kNo, .ooa = kYes}},
      {.name = "private not accepted",
       .caller = kPrivate,
       .door_phone = "",
       .verify = kYes,
       .before = {.normal = kYes, .pvt = kNo, .ooa = kYes},
       .type = kAvoidPvt,
       .after = {.normal = kYes, .pvt = kNo, .ooa = kYes}},
      {.name = "private accepted",
       .caller = kPrivate,
       .door_phone = "",
       .verify = kYes,
       .before = {.normal = kYes, .pvt = kYes, .ooa = kNo},
       .type = kAvoidNone,
       .after = {.normal = kYes, .pvt = kYes, .ooa = kNo}},
      {.name = "private call-back",
       .caller = kPrivate,
       .door_phone = "",
       .verify = kYes,
       .before = {.normal = kYes, .pvt = kCbv, .ooa = kNo},
       .type = kAvoidNone,
       .after = {.normal = kYes, .pvt = kCbv, .ooa = kNo}},
      {.name = "out of area not accepted",
       .caller = kOutOfArea,
       .door_phone = "",
       .verify = kYes,
       .before = {.normal = kYes, .pvt = kYes, .ooa = kNo},
       .type = kAvoidOoa,
       .after = {.normal = kYes, .pvt = kYes, .ooa = kNo}},
      {.name = "out of area call-back",
       .caller = kOutOfArea,
       .door_phone = "",
       .verify = kYes,
       .before = {.normal = kYes, .pvt = kYes, .ooa = kCbv},
       .type = kAvoidNone,
       .after = {.normal = kYes, .pvt = kYes, .ooa = kCbv}},
      {.name = "verify toggle 0 compares",
       .caller = kNormal,
       .door_phone = "x",
       .verify = 0,
       .before = {.normal = kYes, .pvt = kYes, .ooa = kYes},
       .type = kDoesNotMatch,
       .after = {.normal = kNo, .pvt = kNo, .ooa = kNo}},
  };
  for (const auto& c : cases) {
    SetAccepts(c.before);
    Set(Toggle::VerifyNumber, c.verify);
    DropFileValues drop;
    drop.door_phone = c.door_phone;
    EXPECT_EQ(SelectMessageType(session, c.caller, drop), c.type) << c.name;
    EXPECT_EQ(GetAccepts(), c.after) << c.name;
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
      {.name = "listed",
       .caller = kOutOfArea,
       .exchange = "930",
       .verify = kNo,
       .accept_ooa = kYes,
       .type = kAvoidNone,
       .ooa_after = kYes},
      {.name = "listed, not accepted: step 4 stands",
       .caller = kOutOfArea,
       .exchange = "930",
       .verify = kYes,
       .accept_ooa = kNo,
       .type = kAvoidOoa,
       .ooa_after = kNo},
      {.name = "not listed",
       .caller = kOutOfArea,
       .exchange = "555",
       .verify = kNo,
       .accept_ooa = kYes,
       .type = kNotOoa,
       .ooa_after = kNo},
      {.name = "no exchange",
       .caller = kOutOfArea,
       .exchange = "",
       .verify = kNo,
       .accept_ooa = kYes,
       .type = kNotOoa,
       .ooa_after = kNo},
      {.name = "normal caller, not listed",
       .caller = kNormal,
       .exchange = "555",
       .verify = kNo,
       .accept_ooa = kYes,
       .type = kAvoidNone,
       .ooa_after = kYes},
      {.name = "private caller, listed",
       .caller = kPrivate,
       .exchange = "931",
       .verify = kNo,
       .accept_ooa = kYes,
       .type = kAvoidNone,
       .ooa_after = kYes},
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
    Accepts after;
  } cases[] = {
      {.name = "number that does not match",
       .caller = kNormal,
       .after = {.normal = kYes, .pvt = kNo, .ooa = kYes}},
      {.name = "out of area, not in the list",
       .caller = kOutOfArea,
       .after = {.normal = kYes, .pvt = kNo, .ooa = kYes}},
      {.name = "private",
       .caller = kPrivate,
       .after = {.normal = kYes, .pvt = kNo, .ooa = kYes}},
  };
  for (const auto& c : cases) {
    SetAccepts({.normal = kYes, .pvt = kNo, .ooa = kNo});
    DropFileValues drop;
    drop.door_phone = "604-555-0000";
    drop.door_exchange = "555";
    EXPECT_EQ(SelectMessageType(session, c.caller, drop), kIgnore) << c.name;
    EXPECT_EQ(GetAccepts(), c.after) << c.name;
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
    const auto stop =
        support::StopOf([&] { (void)SelectMessageType(session, kNormal, {}); });
    ASSERT_TRUE(stop) << "no fatal stop for " << static_cast<int>(c.unit);
    EXPECT_EQ(stop->failure.Description(), "File not found");
    EXPECT_EQ(stop->unit, c.unit);
    EXPECT_EQ(LogMessages().back(), c.last_log);
    EXPECT_EQ(ScreenLines().back(), c.last_screen);
  }
}

}  // namespace
}  // namespace vexo
