// The system log spoken to directly rather than through syslog(3): that
// one always uses /dev/log, which a test cannot point elsewhere, and waits
// while the log daemon falls behind, which would hold the node with a
// caller online. The datagram is the one syslog(3) sends.
#include "platform/system_log.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <syslog.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace vexo {
namespace {

constexpr char kIdentity[] = "vexo";

int Severity(LogPriority priority) {
  switch (priority) {
    case LogPriority::Error:
      return LOG_ERR;
    case LogPriority::Warning:
      return LOG_WARNING;
    case LogPriority::Info:
      break;
  }
  return LOG_INFO;
}

// "<11>Mar 18 21:05:07 vexo[1234]: " and the line: the priority as
// facility and severity, the local time in the C locale's words.
std::string Datagram(LogPriority priority, std::string_view line) {
  static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr",
                                            "May", "Jun", "Jul", "Aug",
                                            "Sep", "Oct", "Nov", "Dec"};
  const int severity = Severity(priority);
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char head[64];
  std::snprintf(head, sizeof head,
                "<%d>%s %2d %02d:%02d:%02d %s[%ld]: ", LOG_USER | severity,
                kMonths[local.tm_mon % 12], local.tm_mday, local.tm_hour,
                local.tm_min, local.tm_sec, kIdentity,
                static_cast<long>(::getpid()));
  std::string datagram(head);
  datagram += line;
  return datagram;
}

// A log daemon that listens on a stream socket takes each message ended by
// a NUL, as syslog(3) sends it there.
void SendOnStream(const sockaddr_un& address, std::string message) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return;
  message += '\0';
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&address),
                sizeof address) == 0) {
    (void)::send(fd, message.data(), message.size(),
                 MSG_DONTWAIT | MSG_NOSIGNAL);
  }
  ::close(fd);
}

}  // namespace

void HostSystemLog::Write(LogPriority priority, std::string_view line) const {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (socket_path_.empty() || socket_path_.size() >= sizeof address.sun_path)
    return;
  std::memcpy(address.sun_path, socket_path_.data(), socket_path_.size());
  const std::string message = Datagram(priority, line);
  const int fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return;
  // Not waited for: a full log loses the line rather than hold the node.
  const ssize_t sent =
      ::sendto(fd, message.data(), message.size(), MSG_DONTWAIT | MSG_NOSIGNAL,
               reinterpret_cast<const sockaddr*>(&address), sizeof address);
  const bool stream = sent < 0 && errno == EPROTOTYPE;
  ::close(fd);
  if (stream) SendOnStream(address, message);
}

std::string SystemLogSocket() {
  if (const char* path = ::secure_getenv("VEXO_SYSTEM_LOG")) return path;
  return "/dev/log";
}

}  // namespace vexo
