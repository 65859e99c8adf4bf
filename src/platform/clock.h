// src/platform/clock.h: local date and time of day.
#pragma once

namespace vexo {

struct LocalTime {
  int year, month, day, hour, minute, second, hundredths;
};

class Clock {
 public:
  virtual ~Clock() = default;
  virtual LocalTime Now() const = 0;
};

class SystemClock final : public Clock {
 public:
  LocalTime Now() const override;  // the C library's local time
};

}  // namespace vexo
