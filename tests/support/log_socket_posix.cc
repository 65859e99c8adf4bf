#include "support/log_socket.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <string_view>
#include <stdexcept>

namespace vexo::support {

LogSocket::LogSocket(std::string path, bool stream)
    : path_(std::move(path)), stream_(stream) {
  fd_ = socket(AF_UNIX, (stream ? SOCK_STREAM : SOCK_DGRAM) | SOCK_NONBLOCK, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (fd_ < 0 || path_.size() >= sizeof address.sun_path)
    throw std::runtime_error("log socket");
  std::memcpy(address.sun_path, path_.data(), path_.size());
  if (bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      (stream && listen(fd_, 8) != 0))
    throw std::runtime_error("log socket: bind " + path_);
}

LogSocket::~LogSocket() {
  if (fd_ >= 0) close(fd_);
  unlink(path_.c_str());
}

std::vector<std::string> LogSocket::Take() {
  std::vector<std::string> messages;
  char buffer[8192];
  if (!stream_) {
    for (;;) {
      const ssize_t n = recv(fd_, buffer, sizeof buffer, 0);
      if (n < 0) break;
      messages.emplace_back(buffer, static_cast<std::size_t>(n));
    }
    return messages;
  }
  for (;;) {
    const int peer = accept(fd_, nullptr, nullptr);
    if (peer < 0) break;
    std::string bytes;
    for (ssize_t n; (n = read(peer, buffer, sizeof buffer)) > 0;)
      bytes.append(buffer, static_cast<std::size_t>(n));
    close(peer);
    for (std::size_t start = 0; start < bytes.size();) {
      const std::size_t end = bytes.find('\0', start);
      messages.push_back(bytes.substr(start, end - start));
      if (end == std::string::npos) break;
      start = end + 1;
    }
  }
  return messages;
}

SyslogMessage ParseSyslog(const std::string& datagram) {
  // "<PRI>Mmm dd hh:mm:ss IDENT[PID]: " and the text. By hand: GCC 12
  // warns falsely inside <regex> in the sanitizer build.
  const auto digit = [](char c) { return c >= '0' && c <= '9'; };
  const std::string& d = datagram;
  const std::size_t close = d.find('>');
  if (d.empty() || d[0] != '<' || close == std::string::npos || close < 2)
    return {};
  for (std::size_t i = 1; i < close; ++i)
    if (!digit(d[i])) return {};
  std::size_t at = close + 1;
  // The time stamp, 15 characters and a blank: A and a stand for a
  // letter in upper and lower case, D for the day's tens (a blank or 1 to
  // 3), 9 for a digit.
  const std::string_view form = "Aaa D9 99:99:99 ";
  if (d.size() < at + form.size()) return {};
  for (std::size_t i = 0; i < form.size(); ++i) {
    const char c = d[at + i], f = form[i];
    const bool fits = f == 'A'   ? c >= 'A' && c <= 'Z'
                      : f == 'a' ? c >= 'a' && c <= 'z'
                      : f == 'D' ? c == ' ' || (c >= '1' && c <= '3')
                      : f == '9' ? digit(c)
                                 : c == f;
    if (!fits) return {};
  }
  at += form.size();
  const std::size_t bracket = d.find('[', at);
  const std::size_t end = d.find("]: ", at);
  if (bracket == std::string::npos || end == std::string::npos ||
      bracket == at || end <= bracket + 1 ||
      d.find(' ', at) < bracket)
    return {};
  for (std::size_t i = bracket + 1; i < end; ++i)
    if (!digit(d[i])) return {};
  return {std::stoi(d.substr(1, close - 1)), d.substr(at, bracket - at),
          d.substr(end + 3)};
}

}  // namespace vexo::support
