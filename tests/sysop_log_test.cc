// The built program on sysop logs as boards write them, in a temporary copy
// of the example board.
#include <filesystem>
#include <map>
#include <string>

#include "gtest/gtest.h"
#include "support/process.h"
#include "support/temp_dir.h"

namespace vexo {
namespace {

using support::CrLf;

constexpr long long kEvening = 921791107;  // 03-18-1999 21:05:07

// The sysop's board keeps colour codes in the sysop log (Renegade's
// default). An earlier caller's line has "Number: " at position 60; this
// caller's error-corrected call adds "/Reliable" and pushes it to 70.
TEST(SysopLogLayout,
     ColourCodesKeptOnAReliableCallGiveTheEarlierNumberAndAWarning) {
  support::TempDir board;
  std::filesystem::copy(support::SourceDir() + "/examples/board", board.path(),
                        std::filesystem::copy_options::recursive);
  // Node 1's log, which a later run of the day reads.
  board.Write(
      "RG/TEMP1/TEMPLOG.1",
      CrLf({"", "              Renegade SysOp log for 03-18-1999", "",
            "^3Logon node 1^5 [2:30 PM  Thu Mar 18, 1999]^4 (2400 baud) "
            "Number: 5559876",
            "^31236^4 -- ^0Carl Dean^4 -- ^3Today 1",
            "^3Logoff^5 [2:44 PM  Thu Mar 18, 1999]", "",
            "^3Logon node 1^5 [9:05 PM  Thu Mar 18, 1999]^4 (14400 "
            "baud/Reliable) Number: 6045551234",
            "^31238^4 -- ^0John Smith^4 -- ^3Today 1",
            "   Opened door C:\\RG\\VEXO\\VEXO.EXE /PATH=C:\\RG\\VEXO\\ on "
            "03-18-1999 at 9:05 pm"}));
  std::map<std::string, std::string> env = support::FakeClockEnv(kEvening);
  env["VEXO_DRIVE_C"] = board.path();
  const auto vexo = [&](const std::string& option, const std::string& cwd) {
    return support::RunProcess({support::VexoBinary(), option}, board.Path(cwd),
                               env);
  };
  ASSERT_EQ(vexo("/INIT", "RG/VEXO/NODE1").exit_status, 0);
  const support::ProcessResult run = vexo("/PATH=C:/RG/VEXO/NODE1/", "RG");
  EXPECT_EQ(run.exit_status, 0) << run.out;
  EXPECT_NE(run.out.find("-=[ Caller was identified as 604-555-9876 ]=-\n"
                         "-=[ Number in Door file is 604-555-1234 ]=-\n"
                         "-=[ User name is JOHN SMITH on Node: 1 ]=-\n"
                         "-=[ Caller-ID mark outside columns 41 to 65 "
                         "ignored ]=-\n"),
            std::string::npos)
      << run.out;
  const std::string log = board.Read("RG/VEXO/NODE1/VEXO.LOG");
  EXPECT_NE(log.find(" [VEXO]: User name is JOHN SMITH on Node: 1\r\n"
                     "21:05:07 | 03-18-1999 [VEXO]: Caller-ID mark outside "
                     "columns 41 to 65 ignored; strip colour codes off the "
                     "sysop log\r\n"
                     "21:05:07 | 03-18-1999 [VEXO]: Searching for Message "
                     "output type\r\n"),
            std::string::npos)
      << log;
}

}  // namespace
}  // namespace vexo
