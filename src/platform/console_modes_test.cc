#include "platform/console_modes.h"

#include <gtest/gtest.h>

namespace vexo {
namespace {

using namespace console;
using Stream = ConsoleCalls::Stream;
using Bits = std::optional<std::uint32_t>;

// A console as its calls see it. One older than VT sequences refuses every
// mode with their flags, as those consoles refuse flags they do not know.
class FakeConsole final : public ConsoleCalls {
 public:
  FakeConsole(Bits input, Bits output, unsigned code_page, bool takes_vt)
      : modes_{input, output}, code_page_(code_page), takes_vt_(takes_vt) {}

  Bits Mode(Stream stream) const override {
    return modes_[static_cast<int>(stream)];
  }
  bool SetMode(Stream stream, std::uint32_t mode) override {
    auto& current = modes_[static_cast<int>(stream)];
    if (!current) return false;
    const std::uint32_t vt =
        stream == Stream::kOutput
            ? kVirtualTerminalProcessing | kDisableNewlineAutoReturn
            : kVirtualTerminalInput;
    if (!takes_vt_ && (mode & vt)) return false;
    current = mode;
    return true;
  }
  unsigned OutputCodePage() const override { return code_page_; }
  bool SetOutputCodePage(unsigned code_page) override {
    code_page_ = code_page;
    return true;
  }

 private:
  std::optional<std::uint32_t> modes_[2];
  unsigned code_page_;
  bool takes_vt_;
};

// What cmd.exe leaves a console with: line editing, echo, the mouse for
// selecting, quick edit and insert; output processed and wrapping.
constexpr std::uint32_t kCmdInput = 0x01F7;
constexpr std::uint32_t kCmdOutput = kProcessedOutput | kWrapAtEolOutput;
constexpr std::uint32_t kVt = kVirtualTerminalProcessing;
constexpr std::uint32_t kNoAutoReturn = kDisableNewlineAutoReturn;

TEST(ConsoleModes, SetForTheProgramThenPutBackAsFound) {
  const struct {
    const char* name;
    InputMode mode;
    Bits input, output;
    unsigned code_page;
    bool takes_vt;
    Bits set_input, set_output;
    unsigned set_code_page;
  } cases[] = {
      {"screens on cmd.exe's console", InputMode::kRaw, kCmdInput, kCmdOutput,
       437, true,
       (kCmdInput & ~(kLineInput | kEchoInput | kMouseInput)) | kWindowInput,
       kCmdOutput | kVt | kNoAutoReturn, kUtf8CodePage},
      {"a caller run keeps the keyboard's modes", InputMode::kCooked, kCmdInput,
       kCmdOutput, 850, true, kCmdInput, kCmdOutput | kVt, kUtf8CodePage},
      {"a caller run's lines start in column 1 again", InputMode::kCooked,
       kCmdInput, kCmdOutput | kVt | kNoAutoReturn, kUtf8CodePage, true,
       kCmdInput, kCmdOutput | kVt, kUtf8CodePage},
      {"keys as records, not as VT sequences; Ctrl-C an event", InputMode::kRaw,
       kVirtualTerminalInput | kLineInput | kEchoInput, 0, 437, true,
       kWindowInput | kProcessedInput,
       kProcessedOutput | kWrapAtEolOutput | kVt | kNoAutoReturn,
       kUtf8CodePage},
      {"a console older than VT sequences", InputMode::kRaw, kCmdInput,
       kCmdOutput, 437, false,
       (kCmdInput & ~(kLineInput | kEchoInput | kMouseInput)) | kWindowInput,
       kCmdOutput, kUtf8CodePage},
      {"keys from a pipe", InputMode::kRaw, std::nullopt, kCmdOutput, 437, true,
       std::nullopt, kCmdOutput | kVt | kNoAutoReturn, kUtf8CodePage},
      // The output goes to a file: its bytes are no console's business.
      {"output to a file", InputMode::kRaw, kCmdInput, std::nullopt, 437, true,
       (kCmdInput & ~(kLineInput | kEchoInput | kMouseInput)) | kWindowInput,
       std::nullopt, 437},
      {"no console at all", InputMode::kRaw, std::nullopt, std::nullopt, 437,
       true, std::nullopt, std::nullopt, 437},
  };
  for (const auto& c : cases) {
    FakeConsole console(c.input, c.output, c.code_page, c.takes_vt);
    const ConsoleModes found = TakeConsole(console, c.mode);
    EXPECT_EQ(console.Mode(Stream::kInput), c.set_input) << c.name;
    EXPECT_EQ(console.Mode(Stream::kOutput), c.set_output) << c.name;
    EXPECT_EQ(console.OutputCodePage(), c.set_code_page) << c.name;

    PutConsoleBack(console, found);
    EXPECT_EQ(console.Mode(Stream::kInput), c.input) << c.name;
    EXPECT_EQ(console.Mode(Stream::kOutput), c.output) << c.name;
    EXPECT_EQ(console.OutputCodePage(), c.code_page) << c.name;
  }
}

// The fatal stop's key wait opens the screens' modes inside a caller run's.
TEST(ConsoleModes, ATerminalInsideAnotherPutsBackWhatItFound) {
  FakeConsole console(kCmdInput, kCmdOutput, 437, true);
  const ConsoleModes outer = TakeConsole(console, InputMode::kCooked);
  const ConsoleModes inner = TakeConsole(console, InputMode::kRaw);
  PutConsoleBack(console, inner);
  EXPECT_EQ(console.Mode(Stream::kInput), kCmdInput);
  EXPECT_EQ(console.Mode(Stream::kOutput), kCmdOutput | kVt);
  EXPECT_EQ(console.OutputCodePage(), kUtf8CodePage);
  PutConsoleBack(console, outer);
  EXPECT_EQ(console.Mode(Stream::kOutput), kCmdOutput);
  EXPECT_EQ(console.OutputCodePage(), 437u);
}

TEST(ConsoleModes, AConsoleIsAskedWhetherItTakesVtSequences) {
  const struct {
    const char* name;
    Bits output;
    bool takes_vt;
    bool answer;
  } cases[] = {
      {"VT already on", kCmdOutput | kVt, true, true},
      {"VT to be had", kCmdOutput, true, true},
      {"a console older than VT", kCmdOutput, false, false},
      {"no console", std::nullopt, true, false},
  };
  for (const auto& c : cases) {
    FakeConsole console(kCmdInput, c.output, 437, c.takes_vt);
    EXPECT_EQ(ConsoleTakesVtSequences(console), c.answer) << c.name;
    EXPECT_EQ(console.Mode(Stream::kOutput), c.output) << c.name;
  }
}

}  // namespace
}  // namespace vexo
