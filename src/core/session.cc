#include "core/session.h"

#include "core/stops.h"

namespace vexo {
namespace {

void StderrLine(const Session& session, LogPriority priority,
                std::string_view line) {
  const std::string shown = PrintableLine(line);
  session.host.streams.WriteErr(shown + '\n');
  std::string_view logged = shown;
  // The system log names the program itself.
  if (logged.starts_with(kStderrPrefix))
    logged.remove_prefix(kStderrPrefix.size());
  session.host.system_log.Write(priority, logged);
}

}  // namespace

void Session::ErrorLine(std::string_view line) const {
  StderrLine(*this, LogPriority::Error, line);
}

void Session::WarningLine(std::string_view line) const {
  StderrLine(*this, LogPriority::Warning, line);
}

void Session::InfoLine(std::string_view line) const {
  host.system_log.Write(LogPriority::Info, PrintableLine(line));
}

void Session::Progress(std::string_view text) {
  std::string line = "-=[ ";
  line += text;
  line += " ]=-";
  console.WriteLine(line);
}

void Session::Log(std::string_view text) {
  std::string message = " [VEXO]: ";
  message += text;
  log.Write(message);
}

void Session::LogAndShow(std::string_view text) {
  Log(text);
  Progress(text);
}

int ClosingSequence(Session& session) {
  session.Log("Exit to DOS");
  session.Log("Vexo v4.10 - Logfile Closed");
  session.log.WriteEmpty();
  session.log.Close();
  return 0;
}

}  // namespace vexo
