// src/core/activity_log.h: VEXO.LOG, the activity log, and its lines.
#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "core/date_texts.h"
#include "platform/clock.h"
#include "platform/files.h"

namespace vexo {

inline constexpr std::string_view kActivityLogName = "VEXO.LOG";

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
