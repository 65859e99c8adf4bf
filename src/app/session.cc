#include "app/session.h"

namespace vexo {

void Session::Progress(std::string_view text) {
  std::string line = "-=[ ";
  line += text;
  line += " ]=-";
  console.WriteLine(line);
}

int ClosingSequence(Session& session) {
  session.Log(" [VEXO]: Exit to DOS");
  session.Log(" [VEXO]: Vexo v4.10 - Logfile Closed");
  session.log.WriteEmpty();
  session.log.Close();
  return 0;
}

}  // namespace vexo
