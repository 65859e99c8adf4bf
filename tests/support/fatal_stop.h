// tests/support/fatal_stop.h: the fatal stop a step ends in, as a value a
// test compares.
#pragma once
#include <optional>
#include <utility>

#include "core/stops.h"

namespace vexo::support {

// Runs `step` and returns the fatal stop it ended in; nullopt when it
// returned without one. Any other exception passes through.
template <typename Step>
std::optional<FatalStop> StopOf(Step&& step) {
  try {
    std::forward<Step>(step)();
  } catch (const FatalStop& stop) {
    return stop;
  }
  return std::nullopt;
}

}  // namespace vexo::support
