#include "core/activity_log.h"

#include "core/stops.h"
#include "doubles/fixed_clock.h"
#include "doubles/map_environment.h"
#include "gtest/gtest.h"
#include "support/fatal_stop.h"
#include "support/temp_dir.h"

namespace vexo {
namespace {

TEST(LogLine, TimeDateAndMessage) {
  FixedClock clock({1994, 3, 7, 10, 15, 29, 49});
  EXPECT_EQ(LogLine(clock, " [VEXO]: Exit to DOS"),
            "10:15:29 | 03-07-1994 [VEXO]: Exit to DOS");
}

TEST(ActivityLog, EachLineIsOnDiskAtOnce) {
  support::TempDir dir;
  MapEnvironment env;
  HostFileSystem files(env, dir.path());
  FixedClock clock({1999, 3, 18, 21, 5, 0, 0});
  dir.Write("VEXO.LOG", "old\r\n\x1a");
  ActivityLog log;
  log.Open(files, clock, "VEXO.LOG");
  log.Write(" [VEXO]: Vexo v4.10 - Logfile Opened");
  EXPECT_EQ(
      dir.Read("VEXO.LOG"),
      "old\r\n21:05:00 | 03-18-1999 [VEXO]: Vexo v4.10 - Logfile Opened\r\n");
  log.WriteEmpty();
  log.Close();
  EXPECT_FALSE(log.is_open());
  EXPECT_TRUE(dir.Read("VEXO.LOG").ends_with("Opened\r\n\r\n"));
}

TEST(ActivityLog, MissingDirectoryIsAFatalStop) {
  support::TempDir dir;
  MapEnvironment env;
  HostFileSystem files(env, dir.path());
  FixedClock clock({1999, 3, 18, 21, 5, 0, 0});
  ActivityLog log;
  const auto stop =
      support::StopOf([&] { log.Open(files, clock, "NOWHERE\\VEXO.LOG"); });
  ASSERT_TRUE(stop) << "no fatal stop";
  EXPECT_EQ(FatalStopLine(*stop),
            "Path not found in line 0 of module VEXO     at address 0012:0010");
}

}  // namespace
}  // namespace vexo
