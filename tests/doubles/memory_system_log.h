// tests/doubles/memory_system_log.h: a system log that keeps the lines
// written, so that a test reads what the sysop would find there.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/system_log.h"

namespace vexo {

class MemorySystemLog final : public SystemLog {
 public:
  struct Line {
    LogPriority priority;
    std::string text;
    bool operator==(const Line&) const = default;
  };
  void Write(LogPriority priority, std::string_view line) const override {
    lines_.push_back({priority, std::string(line)});
  }
  const std::vector<Line>& lines() const { return lines_; }

 private:
  mutable std::vector<Line> lines_;
};

}  // namespace vexo
