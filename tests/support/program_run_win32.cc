#include "support/program_run.h"

#include <ctime>

#include "app/modes.h"
#include "console/plain_console.h"
#include "core/session.h"
#include "doubles/captured_streams.h"
#include "doubles/fixed_clock.h"
#include "doubles/map_environment.h"
#include "doubles/memory_system_log.h"
#include "platform/host_file_system.h"

namespace vexo::support {
namespace {

// Standard output as the plain console writes it, in order with what the
// program writes there itself (the fatal stop's report); no keys.
class OutputOnly final : public TerminalIo {
 public:
  explicit OutputOnly(std::string& out) : out_(out) {}
  void Send(std::string_view bytes) override { out_ += bytes; }
  std::optional<Key> ReadKey(int) override { return std::nullopt; }
  bool input_closed() const override { return true; }
  std::optional<TerminalSize> Size() const override { return std::nullopt; }
  void SetRestoreSequence(std::string_view) override {}

 private:
  std::string& out_;
};

LocalTime AtUtc(long long unix_time) {
  const std::time_t t = static_cast<std::time_t>(unix_time);
  std::tm tm{};
  gmtime_s(&tm, &t);
  return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour,
          tm.tm_min,         tm.tm_sec,     0};
}

}  // namespace

ProcessResult RunVexoAt(long long unix_time,
                        const std::vector<std::string>& args,
                        const std::string& cwd,
                        const std::map<std::string, std::string>& env) {
  MapEnvironment environment;
  for (const auto& [name, value] : env) environment.Set(name, value);
  HostFileSystem files(environment, cwd);
  FixedClock clock(AtUtc(unix_time));
  CapturedStreams streams;
  const MemorySystemLog system_log;
  ProcessResult result;
  {
    OutputOnly output(streams.out);
    PlainConsole console(output);
    Session session({files, environment, clock, streams, system_log}, console);
    result.exit_status = RunProgram(session, CommandTail(args));
    console.Flush();
  }
  result.out = streams.out + streams.err;
  return result;
}

}  // namespace vexo::support
