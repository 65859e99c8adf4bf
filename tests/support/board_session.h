// tests/support/board_session.h: a temporary board tree and a session of
// the program over it, drawing on the in-memory screen.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "core/session.h"
#include "doubles/captured_streams.h"
#include "doubles/fixed_clock.h"
#include "doubles/map_environment.h"
#include "doubles/memory_system_log.h"
#include "doubles/scripted_console.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/host.h"
#include "platform/system_log.h"
#include "support/screen_checks.h"
#include "support/temp_dir.h"

namespace vexo::support {

// 7 March 1994, 10:15:29: the clock of most tests.
inline constexpr LocalTime kTestTime{1994, 3, 7, 10, 15, 29, 0};
// 18 March 1999, 21:05: the evening of the calls in the sample logs.
inline constexpr LocalTime kCallEvening{1999, 3, 18, 21, 5, 0, 0};

// What a session stands on: the tree, an environment of its own, the files
// below the tree and a clock standing at `now`.
struct BoardTree {
  explicit BoardTree(LocalTime now) : clock(now) {}

  // The messages of the activity log's lines, without time and date.
  std::vector<std::string> LogMessages() const;

  TempDir dir;
  MapEnvironment env;
  HostFileSystem files{env, dir.path()};
  FixedClock clock;
  // What the program writes beside the console, kept.
  CapturedStreams streams;
  MemorySystemLog system_log;
  // The host of the session; host.Over(...) puts other files under it.
  Host host{files, env, clock, streams, system_log};
  // The activity log in the tree ("CFG/VEXO.LOG"), once opened.
  std::string log_path;
};

// The DOS name of `relative`, a path inside the tree: '/' becomes '\'.
std::string DosName(std::string_view relative);

// A session over a board tree, with its console a `Screen` (a ScriptedConsole
// or a test's own kind of it).
template <class Screen = ScriptedConsole>
struct BoardSession : BoardTree {
  explicit BoardSession(LocalTime now = kTestTime) : BoardTree(now) {}

  // Opens the activity log at `relative` in the tree, as a run does.
  void OpenLog(std::string_view relative = "VEXO.LOG") {
    log_path = relative;
    session.log.Open(files, clock, DosName(relative));
  }
  // The screen rows written, without trailing blanks.
  std::vector<std::string> ScreenLines() const {
    return ::vexo::support::ScreenLines(screen);
  }

  Screen screen;
  Session session{host, screen};
};

}  // namespace vexo::support
