#include "app/modes.h"

#include <algorithm>
#include <cassert>

#include "app/check.h"
#include "app/config_io.h"
#include "app/usage.h"
#include "config/config_record.h"
#include "core/activity_log.h"
#include "core/banner.h"
#include "core/stops.h"
#include "platform/ascii.h"
#include "platform/terminal.h"
#include "run/caller_run.h"
#include "run/daily_data.h"
#include "screens/main_menu.h"

namespace vexo {
namespace {

constexpr std::string_view kLogOpened = "Vexo v4.10 - Logfile Opened";
constexpr std::string_view kVexoCfg = "VEXOCFG";
// The screens use rows 1-24 of 80 columns.
constexpr int kConfigRows = 24;

int CreateDailyDataFile(Session& session) {
  session.Progress("Creating new VEXO.DDF (Daily Data File)");
  // /INIT has no configuration directory: the file goes in the current one.
  WriteDailyData(session.host.files, kDailyDataName, session.host.clock, Unit::Start);
  return 0;
}

// A screen too small for the configuration program: say so before anything
// is drawn, and change nothing.
bool ScreenTooSmall(Session& session) {
  auto size = session.console.Size();
  if (!size || (size->rows >= kConfigRows && size->columns >= kScreenColumns))
    return false;
  session.console.WriteLine(
      "VEXO /CONFIG needs a screen of at least 80 columns and 24 rows; this "
      "one has " +
      std::to_string(size->columns) + " columns and " +
      std::to_string(size->rows) + " rows.");
  return true;
}

// A terminal that cannot take cursor moves and colours would show the
// screens as a stream of escape sequences: say so, in plain text, before
// anything is drawn.
bool TerminalTooDumb(Session& session) {
  if (!session.console.SendsEscapeSequences()) return false;
  const std::optional<std::string> why = WhyNoCursorMoves(session.host.env);
  if (!why) return false;
  session.host.streams.WriteOut(
      "VEXO /CONFIG needs a terminal with cursor moves and colours; " + *why +
      "\r\n");
  return true;
}

int Configure(Session& session) {
  session.Progress("Using Parametre: /CONFIG");
  session.log.Open(session.host.files, session.host.clock, kActivityLogName);
  session.config_present = ConfigPresentForEditing(session);
  session.Log(kLogOpened);
  LoadConfigForEditing(session);
  int status = 0;
  try {
    const MenuChoice choice =
        RunMainMenu(session.console, session.config, session.changes_made,
                    [&session](std::string_view text) { session.Log(text); });
    if (choice == MenuChoice::Save) {
      SaveConfiguration(session);
    } else {
      ShowExitBanner(session.console);
    }
  } catch (const KeyboardClosed&) {
    // Nothing more can be typed: leave as the quit would, but unsaved, and
    // tell the script or the sysop that the session did not end normally.
    session.console.SetColours(kLightGrey, kBlack);
    session.console.MoveCursor(kConfigRows, 1);
    session.console.WriteLine(
        "Keyboard input ended: VEXO quits without saving.");
    status = 1;
  }
  ClosingSequence(session);
  return status;
}

int StartRun(Session& session) {
  session.log.Open(session.host.files, session.host.clock,
                   session.InConfigDir(kActivityLogName));
  session.Log(kLogOpened);
  int status = 1;
  if (LoadConfigForRun(session)) {
    (void)RunCallerIdentification(session);
    status = 0;
  }
  ClosingSequence(session);
  return status;
}

// The configuration directory from the environment: the first variable
// named VEXOCFG, letters in any case, in the order the host keeps them, its
// value as it stands. The environment is read directly, through no listing
// file: runs on several nodes started in one directory would read and
// delete each other's.
std::string DirectoryFromEnvironment(const Environment& env) {
  for (const std::string& variable : env.Listing()) {
    const std::size_t equals = variable.find('=');
    if (equals == std::string::npos) continue;
    if (AsciiUpper(std::string_view(variable).substr(0, equals)) == kVexoCfg)
      return AsDirectory(variable.substr(equals + 1));
  }
  return {};
}

}  // namespace

std::string CommandTail(const std::vector<std::string>& args) {
  std::string joined;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (i > 0) joined += ' ';
    joined += args[i];
  }
  if (std::size_t end = joined.find_first_of(std::string("\r\0", 2));
      end != std::string::npos) {
    joined.resize(end);
  }
  std::size_t start = joined.find_first_not_of(' ');
  if (start == std::string::npos) return {};
  return AsciiUpper(std::string_view(joined).substr(start));
}

Mode ModeFor(std::string_view tail) {
  if (tail.empty()) return Mode::Usage;
  // Only the leading characters count: "/INITIALIZE" is "/INIT".
  if (tail.starts_with("/INIT")) return Mode::Init;
  if (tail.starts_with("/CONFIG")) return Mode::Config;
  if (tail.starts_with("/CURRENT")) return Mode::Current;
  if (tail.starts_with("/PATH=")) return Mode::Path;
  if (tail.starts_with("/ENV")) return Mode::Env;
  if (IsCheckTail(tail)) return Mode::Check;
  return Mode::Usage;
}

int RunMode(Session& session, std::string_view tail) {
  Console& console = session.console;
  const Mode mode = ModeFor(tail);
  assert(mode != Mode::Check && "RunProgram runs /CHECK");
  if (mode == Mode::Usage) {
    ShowUsage(console);
    return 0;
  }
  if (mode == Mode::Config && ScreenTooSmall(session)) return 1;
  SetToggleDefaults(session.config);
  console.ClearScreen();
  WriteBanner(console);
  console.WriteLine("");
  session.Progress("Checking Parametre");
  switch (mode) {
    case Mode::Init:
      return CreateDailyDataFile(session);
    case Mode::Config:
      return Configure(session);
    case Mode::Current:
      session.Progress("Using Parametre: /CURRENT");
      session.config_dir = ".\\";
      return StartRun(session);
    case Mode::Path:
      session.config_dir = AsDirectory(std::string(tail.substr(6)));
      session.Progress("Using Parametre: /PATH=" + session.config_dir);
      return StartRun(session);
    case Mode::Env:
      session.Progress("Using Parametre: /ENV");
      session.config_dir = DirectoryFromEnvironment(session.host.env);
      return StartRun(session);
    case Mode::Usage:
    case Mode::Check:
      break;
  }
  return 0;
}

int RunProgram(Session& session, std::string_view tail) {
  StandardStreams& streams = session.host.streams;
  const Mode mode = ModeFor(tail);
  if (mode == Mode::Config && TerminalTooDumb(session)) return 1;
  try {
    if (mode == Mode::Check) return RunCheck(session, tail);
    return RunMode(session, tail);
  } catch (const FatalStop& stop) {
    session.console.LeaveScreen();
    session.console.Flush();
    streams.WriteOut("\r\n" + FatalStopLine(stop) + "\r\n");
    // The report stays as the DOS run-time words it; the sysop is told the
    // file and the cause beside it.
    session.ErrorLine(CauseLine(stop));
    if (streams.CanWaitForKey()) {
      streams.WriteOut("\r\nHit any key to return to system");
      streams.WaitForAnyKey();
      streams.WriteOut("\r\n");
    }
    return 1;
  }
}

}  // namespace vexo
