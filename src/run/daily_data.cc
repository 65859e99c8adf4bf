#include "run/daily_data.h"

#include "config/config_record.h"
#include "core/date_texts.h"
#include "core/stops.h"

namespace vexo {
namespace {

constexpr std::string_view kChecking = "Checking for Vexo Daily Data file";
constexpr std::string_view kMaintainingLog =
    "Date has been changed.  Maintaining data file";
constexpr std::string_view kMaintainedLog = "Daily maintenance completed";
constexpr std::string_view kCurrentLog = "SYSOP.LOG";
constexpr std::string_view kPreviousLog = "SYSOP1.LOG";

void RewriteDailyData(const Session& session) {
  WriteDailyData(session.host.files, session.InConfigDir(kDailyDataName),
                 session.host.clock, Unit::DailyData);
}

}  // namespace

void WriteDailyData(const FileSystem& files, std::string_view name,
                    const Clock& clock, Unit unit) {
  TextWriter file = Must(files.ReplaceText(name), unit, Op::Create);
  Must(file.WriteLine(LogDate(clock.Now())), unit, Op::Write);
  Must(file.Close(), unit, Op::Close);
}

std::optional<std::string> ReadDailyDate(const Session& session) {
  // But not over a FIFO or a device, which is no missing file: writing it
  // would wait for a reader, or never end.
  auto file = session.host.files.OpenText(session.InConfigDir(kDailyDataName));
  if (!file && file.failure().kind == FailureKind::NotAFile)
    throw FatalStop{file.failure(), Unit::DailyData, Op::Open};
  if (file && !file->AtEnd()) {
    if (auto first = file->ReadLine()) return std::move(*first);
  }
  return std::nullopt;
}

DailyData CheckDailyData(Session& session) {
  session.LogAndShow(kChecking);
  // The one file of the run whose failure has a recovery: whatever keeps
  // its first line from being read, a fresh file is written in its place.
  if (std::optional<std::string> date = ReadDailyDate(session))
    return {std::move(*date)};
  RewriteDailyData(session);
  return {};
}

std::string UsualSysopLog(const ConfigRecord& config, std::string_view node) {
  if (config.Is(Toggle::MultiTasking, ToggleValue::Yes)) {
    const std::string n(node);
    return config.MainPath + "TEMP" + n + "\\TEMPLOG." + n;
  }
  return config.SysopLogPath + std::string(kCurrentLog);
}

std::string PreviousSysopLog(const ConfigRecord& config) {
  return config.SysopLogPath + std::string(kPreviousLog);
}

namespace {

bool NewDay(std::string_view stored_date, const LocalTime& now) {
  return stored_date != LogDate(now);
}

}  // namespace

std::string PickedSysopLog(const ConfigRecord& config,
                           const std::optional<std::string>& stored_date,
                           const LocalTime& now, std::string_view node) {
  // A file written afresh holds no date to compare: a new day.
  if (NewDay(stored_date.value_or(""), now)) return PreviousSysopLog(config);
  return UsualSysopLog(config, node);
}

std::string SelectSysopLog(Session& session, const DailyData& daily,
                           std::string_view node) {
  const bool multitasking =
      session.config.Is(Toggle::MultiTasking, ToggleValue::Yes);
  const LocalTime now = session.host.clock.Now();
  if (NewDay(daily.stored_date, now)) {
    // VEXO's first run of a day: on a board of one node the board's own
    // daily maintenance has just renamed the log to SYSOP1.LOG.
    if (multitasking) session.Log(kMaintainingLog);
    RewriteDailyData(session);
    if (multitasking) session.Log(kMaintainedLog);
  }
  return PickedSysopLog(session.config, daily.stored_date, now, node);
}

}  // namespace vexo
