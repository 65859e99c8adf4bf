#include "support/host_facts.h"

namespace vexo::support {
namespace {

void ReplaceAll(std::string& text, const std::string& what,
                const std::string& with) {
  for (auto at = text.find(what); at != std::string::npos;
       at = text.find(what, at + with.size())) {
    text.replace(at, what.size(), with);
  }
}

}  // namespace

std::string OnThisHost(std::string text, const TempDir& drive_c) {
  ReplaceAll(text, "{no file}", NoSuchFileWords());
  ReplaceAll(text, "{no path}", NoSuchPathWords());
  const std::string drive = "{C}/";
  for (auto at = text.find(drive); at != std::string::npos;
       at = text.find(drive, at)) {
    const auto end = text.find(": ", at);
    const auto begin = at + drive.size();
    const std::string relative = text.substr(
        begin, end == std::string::npos ? std::string::npos : end - begin);
    text.replace(at, drive.size() + relative.size(), drive_c.Path(relative));
  }
  return text;
}

}  // namespace vexo::support
