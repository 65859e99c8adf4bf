#include "core/session.h"

namespace vexo {

void Session::ErrorLine(std::string_view line) const {
  if (!write_stderr) return;
  std::string ended(line);
  ended += '\n';
  write_stderr(ended);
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
