/*
 * Finds a variable by its exact name, letter case counting, and lists the same map as NAME=value
 * lines.
 */
#include "doubles/map_environment.h"

namespace vexo {

std::optional<std::string> MapEnvironment::Get(std::string_view name) const {
  auto it = vars_.find(name);
  if (it == vars_.end()) return std::nullopt;
  return it->second;
}

std::vector<std::string> MapEnvironment::Listing() const {
  std::vector<std::string> lines;
  for (const auto& [name, value] : vars_) lines.push_back(name + "=" + value);
  return lines;
}

}  // namespace vexo
