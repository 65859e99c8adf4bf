#include "core/activity_log.h"

#include <cassert>

#include "core/stops.h"

namespace vexo {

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
