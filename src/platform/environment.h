// src/platform/environment.h: the process environment.
#pragma once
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

}  // namespace vexo
