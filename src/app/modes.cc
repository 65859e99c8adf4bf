#include "app/modes.h"

namespace vexo {

std::string CommandTail(const std::vector<std::string>& args) {
  std::string joined;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (i > 0) joined += ' ';
    joined += args[i];
  }
  std::size_t start = joined.find_first_not_of(' ');
  if (start == std::string::npos) return {};
  std::string tail = joined.substr(start);
  if (std::size_t end = tail.find_first_of(std::string("\r\0", 2)); end != std::string::npos) {
    tail.resize(end);
  }
  for (char& c : tail) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  }
  return tail;
}

int RunMode(Session&, std::string_view) { return 0; }

}  // namespace vexo
