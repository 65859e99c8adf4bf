#include "app/session.h"

namespace vexo {

void Session::Progress(std::string_view text) {
  std::string line = "-=[ ";
  line += text;
  line += " ]=-";
  console.WriteLine(line);
}

void Session::LogAndShow(std::string_view text) {
  std::string message = " [VEXO]: ";
  message += text;
  Log(message);
  Progress(text);
}

int ClosingSequence(Session& session) {
  session.Log(" [VEXO]: Exit to DOS");
  session.Log(" [VEXO]: Vexo v4.10 - Logfile Closed");
  session.log.WriteEmpty();
  session.log.Close();
  return 0;
}

}  // namespace vexo
