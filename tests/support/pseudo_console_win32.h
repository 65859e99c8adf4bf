// tests/support/pseudo_console_win32.h: a console of its own for a program
// under test on Windows, typed into as a sysop types into a console window.
#pragma once
#include <map>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace vexo::support {

// A pseudo console of 80x25. The bytes typed are what a terminal sends
// (ESC [ A for Up); the console makes them its key records, as the
// keyboard's are. What the programs draw is read and dropped.
class PseudoConsole {
 public:
  PseudoConsole();
  ~PseudoConsole();  // ends what still runs in it
  PseudoConsole(const PseudoConsole&) = delete;
  PseudoConsole& operator=(const PseudoConsole&) = delete;

  bool ok() const { return ok_; }

  // Starts `command_line` in the console with the console as its standard
  // streams, in `dir` (empty: this process's own), with `env` added to this
  // process's environment. Returns a handle of a process that ends with the
  // program's exit status (the console keeps it), null when it did not
  // start.
  void* Start(const std::string& command_line, const std::wstring& dir = L"",
              std::map<std::string, std::string> env = {});

  // Types `bytes`, then waits a moment as a sysop does between keys: a lone
  // ESC is told from the start of a sequence by the pause after it.
  void Type(std::string_view bytes);
  void Resize(short columns, short rows);

 private:
  void *keys_read_ = nullptr, *keys_write_ = nullptr;
  void *screen_read_ = nullptr, *screen_write_ = nullptr;
  void* console_ = nullptr;
  bool ok_ = false;
  std::thread drain_;
  std::vector<void*> started_;  // process handles
};

// The exit status of `process` once it has ended; 999 when it did not end
// within 20 seconds.
unsigned long ExitStatusOf(void* process);

// This test program's own path, and that of the file `name` beside it.
std::string ThisProgram();
std::string BesideThisProgram(std::string_view name);

}  // namespace vexo::support
