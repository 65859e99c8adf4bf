// The built program on sysop logs as boards write them, in a temporary copy
// of the example board, its clock standing on the evening of the calls (on
// Windows the program's modes in-process, with a still clock).
#include <filesystem>
#include <map>
#include <string>

#include "gtest/gtest.h"
#include "support/process.h"
#include "support/program_run.h"
#include "support/temp_dir.h"

namespace vexo {
namespace {

using support::CrLf;

constexpr long long kEvening = 921791107;  // 03-18-1999 21:05:07

// The caller is judged by the logon line of their own call alone, never by
// an earlier caller's line: node 1's log, which a later run of the day
// reads, holds an earlier caller who gave 604 555-1234, the number of this
// caller's door file. The marks of that line stand where the board shows
// them, its colour codes taking no column.
TEST(SysopLogLayout, TheCallerIsJudgedByTheirOwnLogonLineAlone) {
  const std::string earlier =
      "^3Logon node 1^5 [2:30 PM  Thu Mar 18, 1999]^4 (2400 baud) "
      "Number: 6045551234";
  const struct {
    const char* name;
    std::string logon;
    std::string number;
    bool warning;
  } cases[] = {
      // The board keeps colour codes in the sysop log (its default): this
      // caller's error-corrected call adds "/Reliable", and "Number: "
      // starts at byte 70, in column 64 as the board shows the line.
      {"colour codes kept on a reliable call at 14400",
       "^3Logon node 1^5 [9:05 PM  Thu Mar 18, 1999]^4 (14400 "
       "baud/Reliable) Number: 5559876",
       "604-555-9876", false},
      // The longest logon line: column 66 as shown, outside the window.
      {"colour codes kept on a reliable call at 115200 after ten",
       "^3Logon node 1^5 [10:05 PM  Thu Mar 18, 1999]^4 (115200 "
       "baud/Reliable) Number: 5559876",
       "604--", true},
      // A modem that reported no number: the board writes no "Number:".
      {"a caller without caller ID",
       "Logon node 1 [9:12 PM  Thu Mar 18, 1999] (2400 baud)", "604--", false},
  };
  for (const auto& c : cases) {
    support::TempDir board;
    std::filesystem::copy(support::SourceDir() + "/examples/board",
                          board.path(),
                          std::filesystem::copy_options::recursive);
    board.Write(
        "RG/TEMP1/TEMPLOG.1",
        CrLf({"", "              Renegade SysOp log for 03-18-1999", "",
              earlier, "^31236^4 -- ^0Carl Dean^4 -- ^3Today 1",
              "^3Logoff^5 [2:44 PM  Thu Mar 18, 1999]", "", c.logon,
              "^31238^4 -- ^0John Smith^4 -- ^3Today 1",
              "   Opened door C:\\RG\\VEXO\\VEXO.EXE /PATH=C:\\RG\\VEXO\\ on "
              "03-18-1999 at 9:05 pm"}));
    const std::map<std::string, std::string> env{
        {"VEXO_DRIVE_C", board.path()}};
    const auto vexo = [&](const std::string& option, const std::string& cwd) {
      return support::RunVexoAt(kEvening, {option}, board.Path(cwd), env);
    };
    ASSERT_EQ(vexo("/INIT", "RG/VEXO/NODE1").exit_status, 0) << c.name;
    const support::ProcessResult run = vexo("/PATH=C:/RG/VEXO/NODE1/", "RG");
    EXPECT_EQ(run.exit_status, 0) << c.name << "\n" << run.out;
    // No number: the area code and two hyphens.
    EXPECT_NE(run.out.find("-=[ Caller was identified as " + c.number +
                           " ]=-\n"
                           "-=[ Number in Door file is 604-555-1234 ]=-\n"
                           "-=[ User name is JOHN SMITH on Node: 1 ]=-\n"),
              std::string::npos)
        << c.name << "\n"
        << run.out;
    const std::string log = board.Read("RG/VEXO/NODE1/VEXO.LOG");
    EXPECT_EQ(log.find(" [VEXO]: Caller was identified as 604-555-1234"),
              std::string::npos)
        << c.name << "\n"
        << log;
    // The mark stands outside in this call's logon line, whose colour
    // codes take no column: only the line's own length put it there.
    EXPECT_EQ(log.find("21:05:07 | 03-18-1999 [VEXO]: Caller-ID mark outside "
                       "columns 41 to 65 ignored; the logon line is too long "
                       "for them\r\n") != std::string::npos,
              c.warning)
        << c.name << "\n"
        << log;
  }
}

}  // namespace
}  // namespace vexo
