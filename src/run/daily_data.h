// src/run/daily_data.h: VEXO.DDF, the daily data file, and the choice of
// the sysop log that holds the caller's caller-ID line.
#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "config/config_record.h"
#include "core/session.h"
#include "core/stops.h"
#include "platform/clock.h"
#include "platform/files.h"

namespace vexo {

inline constexpr std::string_view kDailyDataName = "VEXO.DDF";

struct DailyData {
  // The first line of VEXO.DDF as read; empty when the file had to be
  // created.
  std::string stored_date;
};

// Logs and shows "Checking for Vexo Daily Data file", then reads the first
// line of the configuration directory's VEXO.DDF. A missing or empty file
// is created holding today's date. Throws FatalStop when it cannot be.
DailyData CheckDailyData(Session& session);

// The first line of the configuration directory's VEXO.DDF; nullopt where
// a run would write the file afresh (missing, empty, unreadable). Writes
// nothing. FatalStop when it is a FIFO or a device, which no new file may
// replace.
std::optional<std::string> ReadDailyDate(const Session& session);

// The log the daily data file picks when it holds `stored_date` (nullopt:
// it is written afresh) at `now`: the previous day's log on a new day, else
// the usual log. Writes nothing.
std::string PickedSysopLog(const ConfigRecord& config,
                           const std::optional<std::string>& stored_date,
                           const LocalTime& now, std::string_view node);

// Daily maintenance as MultiTasking and the stored date decide: a new day
// rewrites VEXO.DDF (logged only with MultiTasking Yes) and picks the
// previous day's log; the same day picks the usual log. Returns the DOS
// name of the log the daily data file picks; which log holds this call's
// logon line is ChooseSysopLog's (run/caller_number.h).
std::string SelectSysopLog(Session& session, const DailyData& daily,
                           std::string_view node);

// Where the board logs a call while it is on: with MultiTasking Yes the
// node log (NodeSysopLog); otherwise SYSOP.LOG (CurrentSysopLog).
std::string UsualSysopLog(const ConfigRecord& config, std::string_view node);

// The log of one node of a board of several, TEMP<node>\TEMPLOG.<node>
// under MainPath, `node` as read: there only while the node runs, and
// emptied at each logoff.
std::string NodeSysopLog(const ConfigRecord& config, std::string_view node);

// SYSOP.LOG under SysopLogPath: the log of a board of one node, and the
// one a board of several appends each node's log to at its logoff.
std::string CurrentSysopLog(const ConfigRecord& config);

// SYSOP1.LOG under SysopLogPath: the log the board's daily maintenance has
// just renamed, with the logon line of the call that ran it.
std::string PreviousSysopLog(const ConfigRecord& config);

// Replaces the daily data file `name` whole with its one line, today's
// date (MM-DD-YYYY), so that another node never reads it empty or half
// written. Throws FatalStop at `unit` when it cannot be created, written
// or closed: a run's file and the one /INIT writes stop at their own
// address.
void WriteDailyData(const FileSystem& files, std::string_view name,
                    const Clock& clock, Unit unit);

}  // namespace vexo
