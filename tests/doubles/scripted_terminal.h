// tests/doubles/scripted_terminal.h: a terminal of 80x25 that types a script
// of keys and keeps what a console sent in answer to each: how the real
// ANSI console is measured and tested without a terminal.
#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/terminal.h"

namespace vexo {

class ScriptedTerminal final : public TerminalIo {
 public:
  explicit ScriptedTerminal(std::vector<Key> keys) : keys_(std::move(keys)) {}
  void Send(std::string_view bytes) override { sending_ += bytes; }
  // The next key of the script; nullopt (input ended) after the last.
  std::optional<Key> ReadKey(int) override {
    answers.push_back(std::exchange(sending_, {}));
    if (next_ == keys_.size()) return std::nullopt;
    return keys_[next_++];
  }
  bool input_closed() const override { return next_ == keys_.size(); }
  std::optional<TerminalSize> Size() const override {
    return TerminalSize{25, 80};
  }
  void SetRestoreSequence(std::string_view) override {}

  // answers[i + 1]: what key i made the console send; answers[0]: what was
  // sent before the first key was awaited.
  std::vector<std::string> answers;

 private:
  std::vector<Key> keys_;
  std::size_t next_ = 0;
  std::string sending_;
};

}  // namespace vexo
