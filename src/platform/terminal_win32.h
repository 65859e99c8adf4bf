// src/platform/terminal_win32.h: the streams of a terminal on a Windows
// host, and the console calls behind its modes.
#pragma once
#include <cstdint>
#include <optional>

#include "platform/console_modes.h"
#include "platform/terminal.h"

namespace vexo {

// Win32 handles; null is the process's standard input or output.
struct TerminalStreams {
  void* input = nullptr;
  void* output = nullptr;
};

// The host's console calls on two handles.
class HostConsoleCalls final : public ConsoleCalls {
 public:
  HostConsoleCalls(void* input, void* output)
      : input_(input), output_(output) {}
  std::optional<std::uint32_t> Mode(Stream stream) const override;
  bool SetMode(Stream stream, std::uint32_t mode) override;
  unsigned OutputCodePage() const override;
  bool SetOutputCodePage(unsigned code_page) override;

 private:
  void* Handle(Stream stream) const {
    return stream == Stream::kInput ? input_ : output_;
  }
  void* input_;
  void* output_;
};

}  // namespace vexo
