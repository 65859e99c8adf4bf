// tests/modes_test.h: whole modes of the program in-process over a
// temporary board tree, for the tests of every host and those of one.
#pragma once
#include <string>
#include <string_view>

#include "app/modes.h"
#include "doubles/captured_streams.h"
#include "doubles/fixed_clock.h"
#include "doubles/map_environment.h"
#include "doubles/memory_system_log.h"
#include "doubles/scripted_console.h"
#include "gtest/gtest.h"
#include "platform/host_file_system.h"
#include "support/temp_dir.h"

namespace vexo {

using support::CrLf;
using support::TempDir;

// The activity log of /CONFIG up to its save, after the path screen.
inline const std::string kLogUpToTheSave = CrLf(
    {"21:05:07 | 03-18-1999 [VEXO]: Vexo v4.10 - Logfile Opened",
     "21:05:07 | 03-18-1999 [VEXO]: Reading Configuration file",
     "21:05:07 | 03-18-1999 [VEXO]: Entering menu (Path / Filename / Number)",
     "21:05:07 | 03-18-1999 [VEXO]: Saving configuration file"});

class ModesTest : public ::testing::Test {
 protected:
  TempDir dir_;
  MapEnvironment env_;
  HostFileSystem files_{env_, dir_.path()};
  FixedClock clock_{{1999, 3, 18, 21, 5, 7, 0}};
  ScriptedConsole screen_;
  CapturedStreams streams_;
  MemorySystemLog system_log_;
  std::string& stdout_ = streams_.out;
  std::string& stderr_ = streams_.err;
  // The host of a run on `files` (the tree's, or failing ones over it) and
  // `env`.
  Host HostOn(const FileSystem& files, const Environment& env) {
    return {files, env, clock_, streams_, system_log_};
  }

  int Run(std::string_view tail) {
    Session session(HostOn(files_, env_), screen_);
    return RunProgram(session, CommandTail({std::string(tail)}));
  }
  // /CONFIG on `files`, typing a new area code and saving.
  int SaveAreaCode(const FileSystem& files, std::string_view code) {
    ScriptedConsole screen;
    screen.TypeText("11");  // path screen, area code field
    screen.TypeText(std::string(code) + "\r");
    screen.Type(keys::kEsc);
    screen.TypeText("4y");
    Session session(HostOn(files, env_), screen);
    return RunProgram(session, "/CONFIG");
  }
  std::string Log() { return dir_.Read("VEXO.LOG"); }
  // The save's fatal stop on a VEXO.CFG that is `what` ("a directory"),
  // no plain file: nothing written but the log up to the save.
  void ExpectSaveRefused(const std::string& what) {
    EXPECT_EQ(stdout_,
              "\r\nPath/File access error in line 0 of module VEXO     at "
              "address 0021:0040\r\n")
        << what;
    EXPECT_EQ(stderr_, "vexo: VEXO.CFG -> " + dir_.Path("VEXO.CFG") + ": " +
                           what + ", not a file\n")
        << what;
    EXPECT_EQ(Log(), kLogUpToTheSave) << what;
  }
  // Screen rows as text, trailing blanks dropped.
  std::string Row(int row) {
    std::string text = screen_.RowText(row);
    return text.substr(0, text.find_last_not_of(' ') + 1);
  }
};

}  // namespace vexo
