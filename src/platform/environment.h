// src/platform/environment.h: the process environment.
#pragma once
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vexo {

class Environment {
 public:
  virtual ~Environment() = default;
  // The value of a variable, exactly as set; nullopt when it is not set.
  virtual std::optional<std::string> Get(std::string_view name) const = 0;
  // Every variable as one "NAME=value" text, in the order the host keeps.
  virtual std::vector<std::string> Listing() const = 0;
};

class SystemEnvironment final : public Environment {
 public:
  std::optional<std::string> Get(std::string_view name) const override;
  std::vector<std::string> Listing() const override;
};

// For tests: a fixed set of variables.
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
