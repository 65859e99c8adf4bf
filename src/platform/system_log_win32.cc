// The system log of Windows is its event log: each line an event of the
// source "vexo" in the Application log, at the line's level.
#include "platform/system_log.h"

#include "platform/ascii.h"
#include "platform/file_win32.h"

namespace vexo {
namespace {

WORD EventType(LogPriority priority) {
  switch (priority) {
    case LogPriority::Error:
      return EVENTLOG_ERROR_TYPE;
    case LogPriority::Warning:
      return EVENTLOG_WARNING_TYPE;
    default:
      return EVENTLOG_INFORMATION_TYPE;
  }
}

}  // namespace

void HostSystemLog::Write(LogPriority priority, std::string_view line) const {
  if (socket_path_.empty()) return;
  const HANDLE source =
      ::RegisterEventSourceW(nullptr, Utf8ToWide(socket_path_).c_str());
  if (source == nullptr) return;
  const std::wstring text = Utf8ToWide(line);
  const wchar_t* strings[] = {text.c_str()};
  ::ReportEventW(source, EventType(priority), 0, 0, nullptr, 1, 0, strings,
                 nullptr);
  ::DeregisterEventSource(source);
}

// On Windows the event source: "vexo", or the one VEXO_SYSTEM_LOG names.
// Empty, or NUL in any letter case, is none: cmd.exe cannot set a variable
// empty (its "set NAME=" removes it), and NUL is where a Windows sysop sends
// what is to go nowhere.
std::string SystemLogSocket() {
  const std::optional<std::string> source =
      SystemEnvironment().Get("VEXO_SYSTEM_LOG");
  if (!source) return "vexo";
  if (AsciiUpper(*source) == "NUL") return {};
  return *source;
}

}  // namespace vexo
