#include "app/config_io.h"

#include <gtest/gtest.h>

#include <string>

#include "core/activity_log.h"
#include "core/stops.h"
#include "support/board_session.h"
#include "support/fatal_stop.h"
#include "support/screen_checks.h"

namespace vexo {
namespace {

using support::HasText;

struct Save : ::testing::Test, support::BoardSession<> {
  Save() {
    SetToggleDefaults(session.config);
    OpenLog();
  }
};

TEST_F(Save, WritesTheCompletedRecordAndSaysSo) {
  session.config.AreaCode = "604";
  session.config.MainPath = "C:\\BBS";
  SaveConfiguration(session);

  ConfigRecord expected;
  SetToggleDefaults(expected);
  expected.AreaCode = "604";
  expected.MainPath = "C:\\BBS\\";
  expected.SysopLogPath = expected.MiscPath = expected.MenuPath =
      expected.DropFilePath = expected.CbvPath = "\\";
  EXPECT_EQ(dir.Read("VEXO.CFG"), EncodeConfig(expected));
  EXPECT_EQ(session.config, expected);
  EXPECT_TRUE(HasText(screen, 12, 36, "   Saved   ", kLightGrey, kBlack));
  EXPECT_EQ(screen.cursor_row(), 19);
  EXPECT_EQ(screen.cursor_column(), 1);
  // The mode ends the block: the save writes only its own line.
  EXPECT_EQ(dir.Read("VEXO.LOG"),
            LogLine(clock, " [VEXO]: Saving configuration file") + "\r\n");
}

TEST_F(Save, OverALongerFileKeepsItsTail) {
  const std::string tail = "kept by the sysop";
  dir.Write("VEXO.CFG", std::string(kConfigFileSize, 'x') + tail);
  SaveConfiguration(session);
  EXPECT_EQ(dir.Read("VEXO.CFG").substr(kConfigFileSize), tail);
}

TEST_F(Save, FailureIsAFatalStopOfTheConfigurationFile) {
  dir.MakeDir("VEXO.CFG");  // cannot be written as a file
  const auto stop = support::StopOf([&] { SaveConfiguration(session); });
  ASSERT_TRUE(stop) << "no fatal stop";
  EXPECT_EQ(stop->unit, Unit::Config);
  EXPECT_EQ(stop->op, Op::Write);
}

}  // namespace
}  // namespace vexo
