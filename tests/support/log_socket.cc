#include "support/log_socket.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <regex>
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
  static const std::regex form(
      R"(<([0-9]+)>[A-Z][a-z]{2} [ 1-3][0-9] [0-2][0-9]:[0-5][0-9]:[0-6][0-9] ([^\[ ]+)\[[0-9]+\]: )");
  std::smatch match;
  if (!std::regex_search(datagram, match, form,
                         std::regex_constants::match_continuous))
    return {};
  return {std::stoi(match[1]), match[2], datagram.substr(match.length(0))};
}

}  // namespace vexo::support
