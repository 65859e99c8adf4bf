// tests/doubles/captured_streams.h: standard output and error kept for a
// test to read, and a key wait that is never offered.
#pragma once
#include <string>
#include <string_view>

#include "platform/host.h"

namespace vexo {

class CapturedStreams final : public StandardStreams {
 public:
  void WriteOut(std::string_view bytes) override { out += bytes; }
  void WriteErr(std::string_view bytes) override { err += bytes; }
  bool CanWaitForKey() const override { return false; }
  void WaitForAnyKey() override {}

  std::string out;
  std::string err;
};

}  // namespace vexo
