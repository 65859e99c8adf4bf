// tests/board_sim/dosemu.h: dosemu2 (2.0pre9 and later) as the board's logon
// batch meets it: a few batch commands on the mapped drive C:, and unix.com,
// which starts a host program the way dosemu2 does.
#pragma once
#include <map>
#include <string>
#include <vector>

namespace vexo::board_sim {

// What the console showed while one host program ran.
struct HostRun {
  bool started = false;  // false: unix.com refused it or did not find it
  int exit_status = -1;  // dosemu2 drops it; kept to tell the sysop
  std::string console;   // the bytes the program wrote to the DOS console
  bool waited_for_key = false;  // the sysop had to press a key to end it
};

class Dosemu {
 public:
  // `drive_c` is the host directory of drive C:. The program starts with
  // exactly `environment` (the launch script's) in `current_dir`
  // (wherever dosemu2 itself was started); unix.com runs only the full paths
  // listed, blank-separated, in `unix_exec`, as found on the PATH of
  // `environment`.
  Dosemu(std::string drive_c, std::map<std::string, std::string> environment,
         std::string current_dir, std::string unix_exec);

  // Runs `batch` (the bytes of a .BAT file, CR LF lines) with `args` as %1,
  // %2, ...; returns the host programs its UNIX lines ran, in order. A line
  // this DOS does not know fails the test that runs it.
  std::vector<HostRun> RunBatch(const std::string& batch,
                                const std::vector<std::string>& args);

  // unix.com with the words of its command line: the program found on the
  // PATH and listed in $_unix_exec is run directly (no shell) with those
  // words, standard input, output and error on a pseudo-terminal that stands
  // for the DOS console. When it asks for a key, the sysop presses one.
  HostRun Unix(const std::vector<std::string>& words);

  // The host path of the DOS name `dos_name` on drive C:, each component
  // matched without regard to case as dosemu2's drives do; empty when a
  // component does not exist.
  std::string HostPath(const std::string& dos_name) const;

 private:
  std::string drive_c_;
  std::map<std::string, std::string> environment_;
  std::string current_dir_;
  std::string unix_exec_;
};

}  // namespace vexo::board_sim
