#include "run/output_menu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "console/screen_buffer.h"
#include "core/stops.h"
#include "doubles/faulty_file_system.h"
#include "run/output_menu_test.h"
#include "support/board_session.h"
#include "support/fatal_stop.h"
#include "support/samples.h"
#include "support/temp_dir.h"

namespace vexo {
namespace {

using support::Golden;

TEST(MenuToggle, ByCallerClass) {
  const struct {
    CallerClass caller_class;
    std::optional<Toggle> toggle;
  } cases[] = {
      {CallerClass::Local, Toggle::AcceptNormal},
      {CallerClass::Number, Toggle::AcceptNormal},
      {CallerClass::Private, Toggle::AcceptPrivate},
      {CallerClass::OutOfArea, Toggle::AcceptOutOfArea},
      {CallerClass::None, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MenuToggle(c.caller_class), c.toggle)
        << "class " << static_cast<int>(c.caller_class);
  }
}

TEST(DoorCommandCode, ByCbvDoorFileType) {
  const struct {
    std::int16_t type;
    std::string_view code;
  } cases[] = {{4, "DG"}, {5, "DS"}, {6, "DW"},  {7, "DC"},
               {8, "DD"}, {9, "DP"}, {10, "D-"}, {3, ""},
               {11, ""},  {0, ""},   {-1, ""}};
  for (const auto& c : cases) {
    EXPECT_EQ(DoorCommandCode(c.type), c.code) << "type " << c.type;
  }
}

TEST_F(OutputMenuTest, TheThreeVariantsMatchTheirGoldenFiles) {
  const struct {
    std::string golden;
    CallerId caller;
    Toggle toggle;
    std::int16_t value, cycle;
    std::size_t lines;
    bool password;
  } cases[] = {
      {"menu_validated.mnu", kNormal, Toggle::AcceptNormal, kYes, kYes, 50,
       true},
      {"menu_end_call.mnu", kPrivate, Toggle::AcceptPrivate, kNo, kYes, 36,
       false},
      {"menu_call_back.mnu", kOutOfArea, Toggle::AcceptOutOfArea, kCbv, kNo, 43,
       false},
  };
  for (const auto& c : cases) {
    LeaveEarlierFiles();
    Set(c.toggle, c.value);
    Set(Toggle::UseValidationCycle, c.cycle);
    WriteOutputMenu(session, c.caller);
    EXPECT_EQ(Menu(), Golden(c.golden, Menu())) << c.golden;
    EXPECT_EQ(SplitCrLf(Menu()).size(), c.lines) << c.golden;
    // Only the validated menu writes the password file; the others leave
    // the one that stands there as it was.
    EXPECT_EQ(Password() != kEarlierPassword, c.password) << c.golden;
  }
}

// What /CHECK tells of a run's menu is read back from the bytes written,
// and agrees with what the run says it wrote; a call-back door without a
// command code is no door the board runs.
TEST_F(OutputMenuTest, AMenuReadsBackAsTheVariantWritten) {
  using enum MenuVariant;
  const struct {
    std::int16_t value, cycle, door;
    MenuVariant written, read;
  } cases[] = {
      {kYes, kNo, 4, Validated, Validated},
      {kYes, kYes, 4, Validated, Validated},
      {kNo, kYes, 4, EndCall, EndCall},
      {kCbv, kNo, 4, CallBack, CallBack},
      {kCbv, kYes, 10, CallBack, CallBack},
      {kCbv, kNo, 3, DisplayOnly, DisplayOnly},
      {0, kYes, 4, DisplayOnly, DisplayOnly},
  };
  for (const auto& c : cases) {
    Set(Toggle::AcceptNormal, c.value);
    Set(Toggle::UseValidationCycle, c.cycle);
    Set(Toggle::CbvDoorFileType, c.door);
    EXPECT_EQ(WriteOutputMenu(session, kNormal), c.written)
        << "toggle " << c.value << " door " << c.door;
    EXPECT_EQ(ReadMenuVariant(Menu(), c.door), c.read)
        << "toggle " << c.value << " door " << c.door;
  }
}

TEST(ReadMenuVariant, ARecordCutShortCountsForNothing) {
  const std::string record =
      CrLf({"", "", "FIRSTCMD", "S20", "OA", "PW;B", "H"});
  EXPECT_EQ(ReadMenuVariant(record, 4), MenuVariant::Validated);
  // Without its options and its end, or with no line end after its end.
  EXPECT_EQ(ReadMenuVariant(CrLf({"", "", "FIRSTCMD", "S20", "OA"}), 4),
            MenuVariant::DisplayOnly);
  EXPECT_EQ(ReadMenuVariant(record.substr(0, record.size() - 2), 4),
            MenuVariant::DisplayOnly);
  EXPECT_EQ(ReadMenuVariant("", 4), MenuVariant::DisplayOnly);
}

TEST_F(OutputMenuTest, PasswordFileMatchesItsGoldenFile) {
  WriteOutputMenu(session, kNormal);
  EXPECT_EQ(Password(), Golden("vxpwd.asc", Password()));
  EXPECT_EQ(Password(), CrLf({"Your password is OPENUP, #CALLER#, on #DATE#.",
                              "Keep it safe."}));
}

TEST_F(OutputMenuTest, LineCountsByToggleAndCycle) {
  const struct {
    std::int16_t value, cycle;
    std::size_t lines;
  } cases[] = {{kYes, kNo, 43}, {kYes, kYes, 50}, {kNo, kNo, 36},
               {kNo, kYes, 36}, {kCbv, kNo, 43},  {kCbv, kYes, 50},
               {0, kNo, 29},    {0, kYes, 36},    {7, kNo, 29}};
  for (const auto& c : cases) {
    Set(Toggle::AcceptNormal, c.value);
    Set(Toggle::UseValidationCycle, c.cycle);
    WriteOutputMenu(session, {"Local", "Local", CallerClass::Local});
    Lines lines = SplitCrLf(Menu());
    EXPECT_EQ(lines.size(), c.lines)
        << "toggle " << c.value << " cycle " << c.cycle;
    const std::string last = c.value == kNo ? "" : "MAIN";
    EXPECT_EQ(lines[lines.size() - 2], last)
        << "toggle " << c.value << " cycle " << c.cycle;
  }
}

TEST_F(OutputMenuTest, RecordArgumentsAsTheBoardReadsThem) {
  ConfigRecord& c = session.config;
  c.ValidatedSubscription = "";
  WriteOutputMenu(session, kNormal);
  Lines lines = SplitCrLf(Menu());
  EXPECT_EQ(lines[8], "VEXOMENU");
  EXPECT_EQ(lines[20], "VEXOOUT");  // show the display file by its base name
  EXPECT_EQ(lines[34], "OPENUP;");  // empty subscription: ends with ";"

  Set(Toggle::AcceptNormal, kCbv);
  Set(Toggle::CbvDoorFileType, 10);
  c.CbvCommandLine = "";
  WriteOutputMenu(session, kNormal);
  lines = SplitCrLf(Menu());
  EXPECT_EQ(lines[32], "S20");
  EXPECT_EQ(lines[33], "D-");
  EXPECT_EQ(lines[34], "C:\\CBV\\CALLBACK.BAT ");

  Set(Toggle::CbvDoorFileType, 2);
  WriteOutputMenu(session, kNormal);
  EXPECT_EQ(SplitCrLf(Menu())[33], "");  // no code for this type
}

TEST_F(OutputMenuTest, LogsAndShowsCreatingOutputMenus) {
  WriteOutputMenu(session, kNoHit);
  EXPECT_EQ(dir.Read("CFG/VEXO.LOG"),
            "10:15:29 | 03-07-1994 [VEXO]: Creating output menus\r\n");
  EXPECT_EQ(screen.RowText(1).substr(0, 29), "-=[ Creating output menus ]=-");
}

// The password file stays: on a board of several nodes it may be the one
// that another node's validated caller is about to be shown.
TEST_F(OutputMenuTest, NoClassRemovesAnEarlierMenuButNoPasswordFile) {
  LeaveEarlierFiles();
  WriteOutputMenu(session, kNoHit);
  EXPECT_FALSE(MenuExists());
  EXPECT_EQ(Password(), kEarlierPassword);
  // Nothing to remove is fine, and so is a directory that is not there.
  WriteOutputMenu(session, {"7", "604-7-7", CallerClass::None});
  session.config.MenuPath = "NONE\\";
  WriteOutputMenu(session, kNoHit);
  session.config.MenuPath = "RG\\MENUS\\";
  session.config.OutputMenuName = std::string("A\0B", 3);
  WriteOutputMenu(session, kNoHit);
}

// A Renegade Menu directory of C:\..\..\ is the root of drive C, as on
// DOS: the menu goes there and nowhere above the drive's directory.
TEST_F(OutputMenuTest, TheMenuDirectoryCannotClimbOutOfItsDrive) {
  env.Set("VEXO_DRIVE_C", dir.Path("RG/MENUS"));
  session.config.MenuPath = "C:\\..\\..\\";
  WriteOutputMenu(session, kNormal);
  EXPECT_EQ(SplitCrLf(dir.Read("RG/MENUS/VEXOMENU.MNU")).size(), 43u);
  EXPECT_FALSE(dir.Exists("VEXOMENU.MNU"));
  EXPECT_FALSE(dir.Exists("RG/VEXOMENU.MNU"));
}

TEST_F(OutputMenuTest, AnEarlierFileThatCannotBeRemovedIsAFatalStop) {
  dir.MakeDir("RG/MENUS/VEXOMENU.MNU");  // a directory cannot be deleted
  const auto stop = support::StopOf([&] { RemoveOutputMenu(session); });
  ASSERT_TRUE(stop) << "no fatal stop";
  EXPECT_EQ(stop->unit, Unit::OutputMenu);
  EXPECT_EQ(stop->op, Op::Delete);
}

TEST_F(OutputMenuTest, PasswordSectionCases) {
  const struct {
    std::string name, msg, password;
  } cases[] = {
      {"first body line ends it",
       CrLf({"MESSAGE AUTOPWD", "  end message", "x"}), ""},
      {"section to the end of the file",
       CrLf({"MESSAGE AUTOPWD", "one", "  two #AUTOPWD#"}),
       CrLf({"one", "two OPENUP"})},
      {"trailing blank of a header",
       CrLf(
           {"MESSAGE AUTOPWD ", "no", "END MESSAGE", "MESSAGE AUTOPWD", "yes"}),
       CrLf({"yes"})},
      {"end line with a trailing blank is copied",
       CrLf({"MESSAGE AUTOPWD", "END MESSAGE ", "END MESSAGE"}),
       CrLf({"END MESSAGE "})},
      {"LF line ends, NUL bytes", std::string("MESSAGE AUTOPWD\na\0b\n", 20),
       CrLf({std::string("a\0b", 3)})},
      {"empty message input file", "", ""},
  };
  for (const auto& c : cases) {
    dir.Write("CFG/VEXO.MSG", c.msg);
    WriteOutputMenu(session, kNormal);
    EXPECT_EQ(Password(), c.password) << c.name;
  }
}

TEST_F(OutputMenuTest, APasswordThatSpellsTheEndLineEndsTheSection) {
  session.config.AutoValidationPassword = "end";
  dir.Write("CFG/VEXO.MSG",
            CrLf({"MESSAGE AUTOPWD", "one", "#AUTOPWD# MESSAGE", "two"}));
  WriteOutputMenu(session, kNormal);
  EXPECT_EQ(Password(), CrLf({"one"}));
}

// What stops the run while the menu or the password file is written leaves
// none of either: the files that stood there stay as they were (so no menu
// that holds only its first record, which would send the caller back into
// it), and no temporary file is left beside them.
TEST_F(OutputMenuTest, WhatStopsTheWriteLeavesTheEarlierFiles) {
  const struct {
    std::string name, msg, cut;  // `cut`: the file whose disk fills up
    std::uint64_t write_limit;
    std::string_view description;
    Unit unit;
    // The password file is whole before the menu is: a menu that fails
    // after it leaves the new one.
    bool password_written = false;
  } cases[] = {
      {"no AUTOPWD section", CrLf({"MESSAGE AVOID_NONE", "x", "END MESSAGE"}),
       "", 0, "Input past end of file", Unit::MessageInput},
      {"AUTOPWD header on the last line",
       CrLf({"MESSAGE AVOID_NONE", "END MESSAGE", "MESSAGE AUTOPWD"}), "", 0,
       "Input past end of file", Unit::MessageInput},
      {"full disk for the menu", kMessageInput, "RG\\MENUS\\VEXOMENU.MNU", 0,
       "Disk full", Unit::OutputMenu, true},
      {"menu cut after 100 bytes", kMessageInput, "RG\\MENUS\\VEXOMENU.MNU",
       100, "Disk full", Unit::OutputMenu, true},
      {"full disk for the password", kMessageInput, "RG\\MISC\\VXPWD.ASC", 0,
       "Disk full", Unit::PasswordFile},
      {"password cut after 10 bytes", kMessageInput, "RG\\MISC\\VXPWD.ASC", 10,
       "Disk full", Unit::PasswordFile},
  };
  for (const auto& c : cases) {
    LeaveEarlierFiles();
    dir.Write("CFG/VEXO.MSG", c.msg);
    FaultyFileSystem disk(files);
    if (!c.cut.empty())
      disk.FailWriteAfter(c.cut, c.write_limit, Failure{FailureKind::DiskFull});
    Session on_disk(host.Over(disk), screen);
    on_disk.config = session.config;
    on_disk.config_dir = session.config_dir;
    on_disk.log.Open(disk, clock, "CFG\\VEXO.LOG");
    const auto stop =
        support::StopOf([&] { WriteOutputMenu(on_disk, kNormal); });
    ASSERT_TRUE(stop) << "no fatal stop: " << c.name;
    EXPECT_EQ(stop->failure.Description(), c.description) << c.name;
    EXPECT_EQ(stop->unit, c.unit) << c.name;
    EXPECT_EQ(Menu(), kEarlierMenu) << c.name;
    EXPECT_EQ(Password() != kEarlierPassword, c.password_written) << c.name;
    EXPECT_EQ(dir.List("RG/MENUS"), Lines{"VEXOMENU.MNU"}) << c.name;
    EXPECT_EQ(dir.List("RG/MISC"), Lines{"VXPWD.ASC"}) << c.name;
  }
}

TEST_F(OutputMenuTest, MissingDirectoriesAreFatalStops) {
  const struct {
    std::string name, menu_path, misc_path;
    Unit unit;
  } cases[] = {
      {"menu directory", "RG\\NONE\\", "RG\\MISC\\", Unit::OutputMenu},
      {"misc directory", "RG\\MENUS\\", "RG\\NONE\\", Unit::PasswordFile},
  };
  for (const auto& c : cases) {
    session.config.MenuPath = c.menu_path;
    session.config.MiscPath = c.misc_path;
    const auto stop =
        support::StopOf([&] { WriteOutputMenu(session, kNormal); });
    ASSERT_TRUE(stop) << "no fatal stop: " << c.name;
    EXPECT_EQ(stop->failure.Description(), "Path not found") << c.name;
    EXPECT_EQ(stop->unit, c.unit) << c.name;
    EXPECT_EQ(stop->op, Op::Create) << c.name;
  }
}

// A VEXO.CFG saved before the access screen stored the level in upper case
// may hold "b": the board would say "validated" and change nothing.
TEST_F(OutputMenuTest, TheValidationLevelIsWrittenInUpperCase) {
  session.config.ValidatedSubscription = "b";
  WriteOutputMenu(session, kNormal);
  EXPECT_EQ(SplitCrLf(Menu())[34], "OPENUP;B");
  EXPECT_EQ(session.config.ValidatedSubscription, "b");  // VEXO.CFG as it was
}

// The board cuts a command's options to 50 characters whenever it loads
// the menu: the record is written whole, and the sysop is told.
TEST_F(OutputMenuTest, ACallBackCommandLongerThanTheBoardReadsIsReported) {
  Set(Toggle::AcceptNormal, kCbv);
  const std::string prefix = "C:\\CBV\\CALLBACK.BAT ";  // 20 characters
  const std::string log_line =
      " [VEXO]: Call-back command longer than 50 characters; the board cuts it";
  const std::string progress =
      "-=[ Call-back command longer than 50 characters ]=-";
  const auto count = [](const Lines& lines, const std::string& line) {
    return std::count(lines.begin(), lines.end(), line);
  };
  // 50 characters in all are read whole; 51 are cut.
  session.config.CbvCommandLine = std::string(30, 'x');
  WriteOutputMenu(session, kNormal);
  EXPECT_EQ(SplitCrLf(Menu())[34], prefix + std::string(30, 'x'));
  EXPECT_EQ(count(LogMessages(), log_line), 0);

  session.config.CbvCommandLine = std::string(31, 'x');
  WriteOutputMenu(session, kNormal);
  EXPECT_EQ(SplitCrLf(Menu())[34], prefix + std::string(31, 'x'));
  EXPECT_EQ(count(LogMessages(), log_line), 1);
  EXPECT_EQ(count(ScreenLines(), progress), 1);
  // The record comes first, then the line that says it is cut.
  const Lines log = LogMessages();
  EXPECT_EQ(log.back(), log_line);
}

}  // namespace
}  // namespace vexo
