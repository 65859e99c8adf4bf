#include "app/check.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "doubles/captured_streams.h"
#include "doubles/faulty_file_system.h"
#include "doubles/fixed_clock.h"
#include "doubles/map_environment.h"
#include "doubles/memory_system_log.h"
#include "doubles/scripted_console.h"
#include "support/board_session.h"
#include "support/process.h"

namespace vexo {
namespace {

// A Misc directory that takes no new file: the check says so without
// writing there, and the run it tries stops where a real run would, on
// the display file. Root writes in any directory, so the refusal comes
// from the file system seam.
TEST(Check, AMiscDirectoryThatTakesNoFileIsAProblem) {
  support::TempDir board;
  std::filesystem::copy(support::SourceDir() + "/examples/board", board.path(),
                        std::filesystem::copy_options::recursive);
  MapEnvironment env;
  env.Set("VEXO_DRIVE_C", board.path());
  HostFileSystem host(env, board.Path("RG"));
  FaultyFileSystem files(host);
  files.Fail(FileOp::Create, "C:\\RG\\MISC\\", {FailureKind::AccessError});
  FixedClock clock(support::kCallEvening);
  ScriptedConsole screen;
  CapturedStreams streams;
  const MemorySystemLog system_log;
  Session session({files, env, clock, streams, system_log}, screen);

  const int status = RunCheck(session, "/CHECK /PATH=C:/RG/VEXO/NODE1/");
  const std::string& out = streams.out;
  EXPECT_EQ(status, 1);
  for (const std::string& line : {
           "problem Renegade Misc: C:\\RG\\MISC\\ -> " + board.Path("RG/MISC") +
               ": the directory does not let VEXO make files in it: a run "
               "stops on the first file it writes there; let the user the "
               "board runs as write in it\n",
           "ok      Renegade Menu: C:\\RG\\MENUS\\ -> " +
               board.Path("RG/MENUS") + ": a directory VEXO may write in\n",
       }) {
    EXPECT_NE(out.find(line), std::string::npos) << line << "\n" << out;
  }
  EXPECT_NE(out.find("problem Next run: C:\\RG\\MENUS\\TARNWEB1.MNU -> " +
                     board.Path("RG/MENUS/TARNWEB1.MNU") +
                     ": a run now stops: Path/File access error in line 0 of "
                     "module VEXO     at address 0037:0020; vexo: "
                     "C:\\RG\\MISC\\TARNWEB1.ASC -> " +
                     board.Path("RG/MISC/TARNWEB1.ASC")),
            std::string::npos)
      << out;
  EXPECT_EQ(board.List("RG/MISC"), std::vector<std::string>{"LOGON.ASC"});
  EXPECT_EQ(board.List("RG/VEXO/NODE1"),
            (std::vector<std::string>{"TARNWEB.IGN", "TARNWEB.MSG",
                                      "TARNWEB.OOA", "VEXO.CFG"}));
  // Nothing of the run tried shows on the console.
  EXPECT_TRUE(support::ScreenLines(screen).empty());
}

}  // namespace
}  // namespace vexo
