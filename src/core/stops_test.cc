#include "core/stops.h"

#include "gtest/gtest.h"

namespace vexo {
namespace {

TEST(FatalStopLine, TheDosRunTimesWords) {
  EXPECT_EQ(
      FatalStopLine({{FailureKind::FileNotFound}, Unit::DropFile, Op::Open}),
      "File not found in line 0 of module VEXO     at address 0033:0010");
}

// What the line tells depends on what the failure knows: the host path
// only where the name came to one, the DOS text where the host gave no
// words, what the file is where the failure was met on no named file.
TEST(CauseLine, AsMuchAsTheFailureKnows) {
  const struct {
    Failure failure;
    Unit unit;
    std::string_view line;
  } cases[] = {
      {{FailureKind::FileNotFound, "C:\\RG\\LOGS\\SYSOP.LOG",
        "/srv/bbs/c/RG/LOGS/SYSOP.LOG", "No such file or directory"},
       Unit::SysopLog,
       "vexo: C:\\RG\\LOGS\\SYSOP.LOG -> /srv/bbs/c/RG/LOGS/SYSOP.LOG: No "
       "such file or directory"},
      {{FailureKind::PathNotFound, "C:\\RG\\VEXO\\VEXO.LOG", "",
        "drive C: is not mapped: set VEXO_DRIVE_C"},
       Unit::ActivityLog,
       "vexo: C:\\RG\\VEXO\\VEXO.LOG: drive C: is not mapped: set "
       "VEXO_DRIVE_C"},
      {{FailureKind::DiskFull, "VEXO.CFG", "/bbs/VEXO.CFG"},
       Unit::Config,
       "vexo: VEXO.CFG -> /bbs/VEXO.CFG: Disk full"},
      {{FailureKind::InputPastEnd},
       Unit::SysopLog,
       "vexo: sysop log: Input past end of file"},
      {{FailureKind::DeviceIoError, "", "", "Input/output error"},
       Unit::PasswordFile,
       "vexo: VXPWD.ASC: Input/output error"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CauseLine({c.failure, c.unit, Op::Read}), c.line) << c.line;
  }
}

}  // namespace
}  // namespace vexo
