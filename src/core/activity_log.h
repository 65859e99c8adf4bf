// src/core/activity_log.h: VEXO.LOG, the activity log, and its lines.
#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "platform/clock.h"
#include "platform/files.h"

namespace vexo {

// "HH:MM:SS": seconds rounded to the nearest whole second, hundredths of 50
// or more going up, the carry passing into minutes and hours. One reading
// of the clock gives both the time and the date, so that the two agree;
// 23:59:59.50 shows 24:00:00 beside that day's date.
std::string LogTime(const LocalTime& t);
// "MM-DD-YYYY".
std::string LogDate(const LocalTime& t);
// Time, " | ", date and the message (which begins " [VEXO]: ").
std::string LogLine(const Clock& clock, std::string_view message);

class ActivityLog {
 public:
  // Opens `dos_name` for appending (the byte-26 rule of FileSystem::
  // OpenAppend). Throws FatalStop when it cannot.
  void Open(const FileSystem& files, const Clock& clock,
            std::string_view dos_name);
  bool is_open() const { return file_.has_value(); }
  // One log line, on disk when this returns. Throws FatalStop on failure.
  void Write(std::string_view message);
  void WriteEmpty();
  void Close();

 private:
  std::optional<AppendWriter> file_;
  const Clock* clock_ = nullptr;
};

}  // namespace vexo
