#include "platform/environment.h"

#include <cstdlib>

extern char** environ;

namespace vexo {

std::optional<std::string> SystemEnvironment::Get(std::string_view name) const {
  const char* value = std::getenv(std::string(name).c_str());
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

std::vector<std::string> SystemEnvironment::Listing() const {
  std::vector<std::string> lines;
  for (char** e = environ; e != nullptr && *e != nullptr; ++e)
    lines.emplace_back(*e);
  return lines;
}

}  // namespace vexo
