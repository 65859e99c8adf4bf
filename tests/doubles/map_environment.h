// tests/doubles/map_environment.h: an environment of the test's own
// variables, so that no variable of the shell that runs the tests reaches
// the program under test.
#pragma once
#include <functional>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/environment.h"

namespace vexo {

// A fixed set of variables; Listing gives them in the order of their names.
class MapEnvironment final : public Environment {
 public:
  MapEnvironment() = default;
  MapEnvironment(
      std::initializer_list<std::pair<const std::string, std::string>> vars)
      : vars_(vars) {}
  void Set(std::string name, std::string value) {
    vars_[std::move(name)] = std::move(value);
  }
  std::optional<std::string> Get(std::string_view name) const override;
  std::vector<std::string> Listing() const override;

 private:
  std::map<std::string, std::string, std::less<>> vars_;
};

}  // namespace vexo
