#include "core/activity_log.h"

#include <cassert>
#include <cstdio>

#include "core/stops.h"

namespace vexo {

std::string LogTime(const LocalTime& t) {
  int second = t.second + (t.hundredths >= 50 ? 1 : 0);
  int minute = t.minute + second / 60;
  int hour = t.hour + minute / 60;
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", hour % 100, minute % 60,
                second % 60);
  return text;
}

std::string LogDate(const LocalTime& t) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d-%02d-%04d", t.month % 100, t.day % 100,
                t.year % 10000);
  return text;
}

std::string LogLine(const Clock& clock, std::string_view message) {
  LocalTime now = clock.Now();
  std::string line = LogTime(now);
  line += " | ";
  line += LogDate(now);
  line += message;
  return line;
}

void ActivityLog::Open(const FileSystem& files, const Clock& clock,
                       std::string_view dos_name) {
  file_ = Must(files.OpenAppend(dos_name), Unit::ActivityLog, Op::Open);
  clock_ = &clock;
}

void ActivityLog::Write(std::string_view message) {
  assert(file_ && clock_);
  Must(file_->WriteLine(LogLine(*clock_, message)), Unit::ActivityLog,
       Op::Write);
}

void ActivityLog::WriteEmpty() {
  assert(file_);
  Must(file_->WriteLine(""), Unit::ActivityLog, Op::Write);
}

void ActivityLog::Close() {
  if (!file_) return;
  Status closed = file_->Close();
  file_.reset();
  Must(closed, Unit::ActivityLog, Op::Close);
}

}  // namespace vexo
