// The program entry: the host's console, files, clock and environment
// around one Session.
#include <memory>
#include <string>
#include <vector>

#include "app/modes.h"
#include "console/ansi_console.h"
#include "console/plain_console.h"
#include "platform/clock.h"
#include "platform/environment.h"
#include "platform/files.h"
#include "platform/process.h"
#include "platform/system_log.h"
#include "platform/terminal.h"

int main(int argc, char** argv) {
  using namespace vexo;
  PrepareProcess();
  const std::string tail =
      CommandTail(std::vector<std::string>(argv + 1, argv + argc));

  SystemEnvironment env;
  HostFileSystem files(env);
  SystemClock clock;
  // Only the configuration screens read keys one by one.
  Terminal terminal(ModeFor(tail) == Mode::Config ? InputMode::kRaw
                                                  : InputMode::kCooked);
  std::unique_ptr<Console> console;
  if (StdoutIsTerminal()) {
    console = std::make_unique<AnsiConsole>(terminal);
  } else {
    console = std::make_unique<PlainConsole>(terminal);
  }

  Session session(files, env, clock, *console);
  session.write_stderr = WriteStderr;
  const HostSystemLog system_log(SystemLogSocket());
  session.system_log = &system_log;
  StopHost host;
  host.write_stdout = WriteStdout;
  if (StdinIsTerminal() && StdoutIsTerminal())
    host.wait_any_key = WaitForAnyKey;
  const int status = RunProgram(session, tail, host);
  console->Flush();
  return status;
}
