// tests/doubles/fixed_clock.h: a clock that stands still, so that a test
// knows the date and time every line is stamped with.
#pragma once
#include "platform/clock.h"

namespace vexo {

// Always answers the time it was given.
class FixedClock final : public Clock {
 public:
  explicit FixedClock(LocalTime t) : t_(t) {}
  LocalTime Now() const override { return t_; }

 private:
  LocalTime t_;
};

}  // namespace vexo
