// The program entry: the host, built once, and its console around one
// Session.
#include <memory>
#include <string>
#include <vector>

#include "app/modes.h"
#include "console/ansi_console.h"
#include "console/plain_console.h"
#include "platform/host.h"
#include "platform/process.h"
#include "platform/terminal.h"

int main(int argc, char** argv) {
  using namespace vexo;
  PrepareProcess();
  const std::string tail =
      CommandTail(std::vector<std::string>(argv + 1, argv + argc));

  SystemEnvironment env;
  HostFileSystem files(env);
  SystemClock clock;
  HostStreams streams;
  const HostSystemLog system_log(SystemLogSocket());
  const Host host{files, env, clock, streams, system_log, HostProcessors()};
  // Only the configuration screens read keys one by one.
  Terminal terminal(ModeFor(tail) == Mode::Config ? InputMode::kRaw
                                                  : InputMode::kCooked);
  // A console that shows escape sequences as text (a Windows console without
  // VT sequences) gets plain lines, as a pipe does, except for /CONFIG,
  // which refuses such a terminal in words.
  std::unique_ptr<Console> console;
  if (StdoutIsTerminal() &&
      (terminal.ShowsEscapeSequences() || ModeFor(tail) == Mode::Config)) {
    console = std::make_unique<AnsiConsole>(terminal);
  } else {
    console = std::make_unique<PlainConsole>(terminal);
  }

  Session session(host, *console);
  const int status = RunProgram(session, tail);
  console->Flush();
  return status;
}
