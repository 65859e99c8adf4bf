#include "support/board_session.h"

#include <cstddef>

namespace vexo::support {

std::vector<std::string> BoardTree::LogMessages() const {
  // A log line is "HH:MM:SS | MM-DD-YYYY" and its message.
  constexpr std::size_t kStampLength = 21;
  std::vector<std::string> out;
  for (const std::string& line : SplitCrLf(dir.Read(log_path))) {
    out.push_back(line.size() < kStampLength ? std::string()
                                             : line.substr(kStampLength));
  }
  return out;
}

std::string DosName(std::string_view relative) {
  std::string name(relative);
  for (char& c : name) {
    if (c == '/') c = '\\';
  }
  return name;
}

}  // namespace vexo::support
