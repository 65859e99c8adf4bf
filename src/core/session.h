// src/core/session.h: the program state of one run of the program, made at
// start and passed down by reference.
#pragma once
#include <string>
#include <string_view>

#include "config/config_record.h"
#include "console/console.h"
#include "core/activity_log.h"
#include "platform/host.h"

namespace vexo {

struct Session {
  Session(const Host& h, Console& con) : host(h), console(con) {}

  // Prefix of VEXO.CFG, VEXO.LOG, VEXO.DDF, the message input file and the
  // lists: empty for the current directory, else ending in a backslash.
  std::string config_dir;
  ConfigRecord config;
  bool config_present = true;
  bool changes_made = false;
  ActivityLog log;

  // Everything of the host: files, environment, clock, the standard
  // streams (the stop's report and the line that tells the sysop why,
  // core/stops.h, CauseLine), the system log and the processors.
  Host host;
  Console& console;

  // The configuration directory followed directly by `name`.
  std::string InConfigDir(std::string_view name) const {
    return config_dir + std::string(name);
  }
  // The log line " [VEXO]: " text.
  void Log(std::string_view text);
  // "-=[ " text " ]=-" with a line end, in the current colours.
  void Progress(std::string_view text);
  // The stage's log line " [VEXO]: " text, then its progress line.
  void LogAndShow(std::string_view text);
  // `line` (core/stops.h, CauseLine) and a line end on standard error,
  // every byte that is not printable ASCII shown as \xNN; the same,
  // without "vexo: ", in the system log as an error.
  void ErrorLine(std::string_view line) const;
  // The same for a line that warns of what may stop the run, or make it
  // judge from wrong values: in the system log as a warning.
  void WarningLine(std::string_view line) const;
};

// Logs "Exit to DOS" and "Vexo v4.10 - Logfile Closed", writes
// an empty line, and closes the activity log. Returns the exit status 0;
// the caller ends the program with it.
int ClosingSequence(Session& session);

}  // namespace vexo
