#include "run/display_file.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "console/screen_buffer.h"
#include "core/stops.h"
#include "doubles/faulty_file_system.h"
#include "support/board_session.h"
#include "support/fatal_stop.h"
#include "support/samples.h"
#include "support/temp_dir.h"

namespace vexo {
namespace {

using support::CrLf;
using support::Golden;
using support::SplitCrLf;

const CallerId kCaller{"6045551234", "604-555-1234", CallerClass::Number};
const DropFileValues kDrop{"JOHN SMITH", "604-555-1234", NodeNumber("1"),
                           "555"};
constexpr std::uint64_t kNoLimit = std::numeric_limits<std::uint64_t>::max();

class DisplayFileTest : public ::testing::Test, public support::BoardSession<> {
 protected:
  DisplayFileTest() : BoardSession({1994, 3, 7, 10, 15, 29, 50}) {
    dir.MakeDir("CFG");
    dir.MakeDir("RG/MISC");
    session.config_dir = "CFG\\";
    SetToggleDefaults(session.config);
    session.config.MiscPath = "RG\\MISC\\";
    session.config.MessageInputName = "VEXO";
    session.config.MessageOutputName = "VEXOOUT";
    session.config.AutoValidationPassword = "OPENUP";
    OpenLog("CFG/VEXO.LOG");
  }

  bool Write(std::string_view msg,
             std::string_view type = "MESSAGE AVOID_NONE") {
    dir.Write("CFG/VEXO.MSG", msg);
    return WriteDisplayFile(session, type, kCaller, kDrop);
  }
  std::string Display() const { return dir.Read("RG/MISC/VEXOOUT.ASC"); }
  // The lines between the head (8 lines) and the closing lines (4).
  std::vector<std::string> Body() const {
    auto lines = SplitCrLf(Display());
    if (lines.size() < 12) return {"short file"};
    return {lines.begin() + 8, lines.end() - 4};
  }
};

TEST(FrameLines, BytesOfTheBoardsBox) {
  const std::string top = TopFrameLine();
  ASSERT_EQ(top.size(), 88u);
  EXPECT_EQ(top.substr(0, 24), "|12\xDA\xC4 |11Vexo Report |12");
  EXPECT_EQ(top.substr(24, 63), std::string(63, '\xC4'));
  EXPECT_EQ(top[87], '\xBF');
  const std::string bottom = BottomFrameLine();
  ASSERT_EQ(bottom.size(), 82u);
  EXPECT_EQ(bottom, "|12\xC0" + std::string(77, '\xC4') + "\xD9");
}

TEST_F(DisplayFileTest, SectionWithTokensMatchesTheGoldenFile) {
  EXPECT_TRUE(Write(CrLf({
      "Lines outside a section are ignored.",
      "MESSAGE AVOID_PVT",
      "not this one",
      "END MESSAGE",
      "message avoid_none",
      "    Welcome, #CALLER#, to node #NODE#.",
      "",
      "Your number #number# is the one you gave us (#ACC_PHONE#).",
      "Today is #DATE# and the time is #TIME#.",
      "Password: #AUTOPWD#  #DATE  # #x#",
      "END MESSAGE ",
      "   end message",
      "MESSAGE AVOID_NONE",
      "a second section of the type is never read",
      "END MESSAGE",
  })));
  EXPECT_EQ(Display(), Golden("display_avoid_none.asc", Display()));
  // The time of the log format: 10:15:29.50 shows 10:15:30.
  EXPECT_EQ(Body()[3], "  Today is 03-07-1994 and the time is 10:15:30.");
}

TEST_F(DisplayFileTest, HeaderMustMatchExactly) {
  const struct {
    std::string_view header;
    bool found;
  } cases[] = {
      {"message avoid_none", true},   {"MESSAGE AVOID_NONE", true},
      {"Message Avoid_None", true},   {" MESSAGE AVOID_NONE", false},
      {"MESSAGE AVOID_NONE ", false}, {"MESSAGE  AVOID_NONE", false},
      {"MESSAGE AVOID_NONE2", false}, {"MESSAGE AVOID_PVT", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Write(CrLf({c.header, "body", "END MESSAGE"})), c.found)
        << c.header;
    EXPECT_EQ(Body(), c.found ? std::vector<std::string>{"  body"}
                              : std::vector<std::string>{})
        << c.header;
  }
}

TEST_F(DisplayFileTest, NoSectionGivesHeadAndClosingLinesOnly) {
  EXPECT_FALSE(Write(CrLf({"MESSAGE AVOID_PVT", "x", "END MESSAGE"}),
                     "MESSAGE DOES_NOT_MATCH"));
  auto lines = SplitCrLf(Display());
  ASSERT_EQ(lines.size(), 12u);
  EXPECT_EQ(lines[0], "%AO%CL");
  EXPECT_EQ(lines[1], "VEXO / Tarnweb Caller ID for Renegade.");
  EXPECT_EQ(lines[4], "Version: 5.00");
  EXPECT_EQ(lines[5], "");
  EXPECT_EQ(lines[6], TopFrameLine());
  EXPECT_EQ(lines[7], "|14");
  EXPECT_EQ(lines[8], "");
  EXPECT_EQ(lines[9], BottomFrameLine());
  EXPECT_EQ(lines[10], "");
  EXPECT_EQ(lines[11], "%PA");
  EXPECT_FALSE(Write(""));
  EXPECT_EQ(SplitCrLf(Display()).size(), 12u);
}

TEST_F(DisplayFileTest, LogsAndShowsCreatingOutputFiles) {
  (void)Write("");
  std::string log = dir.Read("CFG/VEXO.LOG");
  EXPECT_EQ(log, "10:15:30 | 03-07-1994 [VEXO]: Creating output files\r\n");
  EXPECT_EQ(screen.RowText(1).substr(0, 29), "-=[ Creating output files ]=-");
}

// What stops the run while the display file is written leaves none of it:
// the display file that stood there stays as it was, and no temporary
// file is left beside it.
TEST_F(DisplayFileTest, WhatStopsTheWriteLeavesTheEarlierFile) {
  const std::string long_body = [] {
    std::string msg = "MESSAGE AVOID_NONE\r\n";
    for (int i = 0; i < 2000; ++i) msg += "a line of the body\r\n";
    return msg + "END MESSAGE\r\n";
  }();
  const struct {
    std::string name, msg;
    std::uint64_t write_limit;  // bytes the disk takes; none: no limit
    std::string_view description;
    Unit unit;
  } cases[] = {
      {"section without an end",
       CrLf({"MESSAGE AVOID_NONE", "first", "  second"}), kNoLimit,
       "Input past end of file", Unit::MessageInput},
      {"full disk at once", long_body, 0, "Disk full", Unit::DisplayFile},
      {"full disk after the head", long_body, 300, "Disk full",
       Unit::DisplayFile},
      {"full disk within the body", long_body, 20000, "Disk full",
       Unit::DisplayFile},
  };
  for (const auto& c : cases) {
    for (bool earlier : {true, false}) {
      std::filesystem::remove(dir.Path("RG/MISC/VEXOOUT.ASC"));
      if (earlier) dir.Write("RG/MISC/VEXOOUT.ASC", "earlier caller\r\n");
      dir.Write("CFG/VEXO.MSG", c.msg);
      FaultyFileSystem disk(files);
      if (c.write_limit != kNoLimit) {
        disk.FailWriteAfter("RG\\MISC\\VEXOOUT.ASC", c.write_limit,
                            Failure{FailureKind::DiskFull});
      }
      Session on_disk(host.Over(disk), screen);
      on_disk.config = session.config;
      on_disk.config_dir = session.config_dir;
      on_disk.log.Open(disk, clock, "CFG\\VEXO.LOG");
      const auto stop = support::StopOf([&] {
        (void)WriteDisplayFile(on_disk, "MESSAGE AVOID_NONE", kCaller, kDrop);
      });
      ASSERT_TRUE(stop) << "no fatal stop: " << c.name;
      EXPECT_EQ(stop->failure.Description(), c.description) << c.name;
      EXPECT_EQ(stop->unit, c.unit) << c.name;
      if (earlier) {
        EXPECT_EQ(Display(), "earlier caller\r\n") << c.name;
        EXPECT_EQ(dir.List("RG/MISC"), std::vector<std::string>{"VEXOOUT.ASC"})
            << c.name;
      } else {
        EXPECT_EQ(dir.List("RG/MISC"), std::vector<std::string>{}) << c.name;
      }
    }
  }
}

// The file takes the place of the one on disk whose name differs only in
// letter case: the board reads it as before.
TEST_F(DisplayFileTest, ReplacesTheFileAsItIsSpelledOnDisk) {
  dir.Write("RG/MISC/VexoOut.asc", "earlier caller\r\n");
  EXPECT_TRUE(Write(CrLf({"MESSAGE AVOID_NONE", "body", "END MESSAGE"})));
  EXPECT_EQ(dir.List("RG/MISC"), std::vector<std::string>{"VexoOut.asc"});
  EXPECT_EQ(SplitCrLf(dir.Read("RG/MISC/VexoOut.asc")).size(), 13u);
}

TEST_F(DisplayFileTest, MissingFilesAndDirectoriesAreFatalStops) {
  const struct {
    std::string name, misc_path;
    bool message_file;
    std::string_view description;
    Unit unit;
  } cases[] = {
      {"no message input file", "RG\\MISC\\", false, "File not found",
       Unit::MessageInput},
      {"no misc directory", "RG\\NONE\\", true, "Path not found",
       Unit::DisplayFile},
  };
  for (const auto& c : cases) {
    session.config.MiscPath = c.misc_path;
    session.config.MessageInputName = c.message_file ? "VEXO" : "NONE";
    dir.Write("CFG/VEXO.MSG", CrLf({"MESSAGE AVOID_NONE", "END MESSAGE"}));
    const auto stop = support::StopOf([&] {
      (void)WriteDisplayFile(session, "MESSAGE AVOID_NONE", kCaller, kDrop);
    });
    ASSERT_TRUE(stop) << "no fatal stop: " << c.name;
    EXPECT_EQ(stop->failure.Description(), c.description) << c.name;
    EXPECT_EQ(stop->unit, c.unit) << c.name;
    EXPECT_FALSE(dir.Exists("RG/MISC/VEXOOUT.ASC")) << c.name;
  }
}

TEST_F(DisplayFileTest, JunkBytesAndLongLinesPassThrough) {
  std::string msg = "MESSAGE AVOID_NONE\n";
  msg += std::string("a\0b\x1a\xff", 5) + "\r";
  msg += std::string(1 << 20, '#') + "\r\n";
  msg += "END MESSAGE";  // no line end after the last line
  EXPECT_TRUE(Write(msg));
  auto body = Body();
  ASSERT_EQ(body.size(), 2u);
  EXPECT_EQ(body[0], "  " + std::string("a\0b\x1a\xff", 5));
  EXPECT_EQ(body[1], "  " + std::string(kMaxLineBytes, '#'));
}

}  // namespace
}  // namespace vexo
