#include "platform/console_modes.h"

namespace vexo {
namespace {

using namespace console;
using Stream = ConsoleCalls::Stream;

void SetIfChanged(ConsoleCalls& calls, Stream stream, std::uint32_t found,
                  std::uint32_t wanted) {
  if (wanted != found) (void)calls.SetMode(stream, wanted);
}

}  // namespace

ConsoleModes TakeConsole(ConsoleCalls& calls, InputMode mode) {
  ConsoleModes found;
  found.input = calls.Mode(Stream::kInput);
  found.output = calls.Mode(Stream::kOutput);
  if (found.output) {
    found.output_code_page = calls.OutputCodePage();
    std::uint32_t wanted = *found.output | kProcessedOutput | kWrapAtEolOutput |
                           kVirtualTerminalProcessing;
    if (mode == InputMode::kRaw) {
      wanted |= kDisableNewlineAutoReturn;
    } else {
      wanted &= ~kDisableNewlineAutoReturn;
    }
    SetIfChanged(calls, Stream::kOutput, *found.output, wanted);
    if (*found.output_code_page != kUtf8CodePage) {
      (void)calls.SetOutputCodePage(kUtf8CodePage);
    }
  }
  if (found.input && mode == InputMode::kRaw) {
    const std::uint32_t wanted =
        (*found.input &
         ~(kLineInput | kEchoInput | kMouseInput | kVirtualTerminalInput)) |
        kProcessedInput | kWindowInput;
    SetIfChanged(calls, Stream::kInput, *found.input, wanted);
  }
  return found;
}

void PutConsoleBack(ConsoleCalls& calls, const ConsoleModes& found) {
  if (found.input) (void)calls.SetMode(Stream::kInput, *found.input);
  if (found.output) (void)calls.SetMode(Stream::kOutput, *found.output);
  if (found.output_code_page) {
    (void)calls.SetOutputCodePage(*found.output_code_page);
  }
}

bool ConsoleTakesVtSequences(ConsoleCalls& calls) {
  const std::optional<std::uint32_t> mode = calls.Mode(Stream::kOutput);
  if (!mode) return false;
  if (*mode & kVirtualTerminalProcessing) return true;
  if (!calls.SetMode(Stream::kOutput,
                     *mode | kProcessedOutput | kVirtualTerminalProcessing)) {
    return false;
  }
  (void)calls.SetMode(Stream::kOutput, *mode);
  return true;
}

}  // namespace vexo
