// src/platform/system_log.h: the host's system log, where a stop on a node
// that nobody watched can still be found afterwards, and what each caller
// got.
#pragma once
#include <string>
#include <string_view>

namespace vexo {

// How much a line matters, as the host's log ranks it: a stop, what may
// lead to one, and a note of what a run did.
enum class LogPriority { Error, Warning, Info };

class SystemLog {
 public:
  virtual ~SystemLog() = default;
  // Hands one line (no line end) to the system log under the program's
  // name. Never fails and never waits: a log that cannot take the line
  // loses it, and the run goes on.
  virtual void Write(LogPriority priority, std::string_view line) const = 0;
};

// The host's syslog, reached through its socket: identity "vexo", the
// process id, facility user. The socket is `socket_path`; empty writes
// nothing.
class HostSystemLog final : public SystemLog {
 public:
  explicit HostSystemLog(std::string socket_path)
      : socket_path_(std::move(socket_path)) {}
  void Write(LogPriority priority, std::string_view line) const override;

 private:
  std::string socket_path_;
};

// The socket of the host's system log: /dev/log, or the path that
// VEXO_SYSTEM_LOG names (empty: none). The variable is not honoured in a
// program started with raised privileges (set-user-ID or set-group-ID),
// whose environment is not its own caller's to trust.
std::string SystemLogSocket();

// A system log that takes no line: for a run tried aside.
class NoSystemLog final : public SystemLog {
 public:
  void Write(LogPriority, std::string_view) const override {}
};

}  // namespace vexo
