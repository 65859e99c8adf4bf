#include "support/program_run.h"

namespace vexo::support {

ProcessResult RunVexoAt(long long unix_time,
                        const std::vector<std::string>& args,
                        const std::string& cwd,
                        const std::map<std::string, std::string>& env) {
  std::vector<std::string> argv = args;
  argv.insert(argv.begin(), VexoBinary());
  std::map<std::string, std::string> still = FakeClockEnv(unix_time);
  still.insert(env.begin(), env.end());
  return RunProcess(argv, cwd, still);
}

}  // namespace vexo::support
