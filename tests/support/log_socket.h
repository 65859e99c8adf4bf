// tests/support/log_socket.h: a system log of a test's own, which the
// program reaches through VEXO_SYSTEM_LOG.
#pragma once
#include <string>
#include <vector>

namespace vexo::support {

// A datagram socket (or, `stream`, a listening stream socket) bound at
// `path`, which it removes again.
class LogSocket {
 public:
  explicit LogSocket(std::string path, bool stream = false);
  ~LogSocket();
  LogSocket(const LogSocket&) = delete;
  LogSocket& operator=(const LogSocket&) = delete;

  const std::string& path() const { return path_; }
  // The messages received so far and not yet taken, without waiting: one a
  // datagram, or on a stream each message up to its NUL.
  std::vector<std::string> Take();

 private:
  std::string path_;
  int fd_ = -1;
  bool stream_ = false;
};

// The message of a syslog datagram ("<11>Mar 18 21:05:07 vexo[42]: text"):
// its priority (11) and what follows "]: "; priority -1 when it has not
// that form.
struct SyslogMessage {
  int priority = -1;
  std::string identity, text;
};
SyslogMessage ParseSyslog(const std::string& datagram);

}  // namespace vexo::support
