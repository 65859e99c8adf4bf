// tests/doubles/scripted_terminal.h: a terminal that types a script of keys
// and keeps what a console sent, in all and in answer to each key: how the
// real consoles are measured and tested without a terminal.
#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/terminal.h"

namespace vexo {

// A window of 80x25 until the test gives it another size (or none, as a
// pipe has). The restore bytes a console registers are kept, not sent.
class ScriptedTerminal final : public TerminalIo {
 public:
  explicit ScriptedTerminal(std::vector<Key> keys = {})
      : keys_(std::move(keys)) {}
  void Send(std::string_view bytes) override { sent_ += bytes; }
  // The next key of the script; nullopt (input ended) after the last.
  std::optional<Key> ReadKey(int) override {
    answers.push_back(sent_.substr(answered_));
    answered_ = sent_.size();
    if (next_ == keys_.size()) return std::nullopt;
    return keys_[next_++];
  }
  bool input_closed() const override { return next_ == keys_.size(); }
  std::optional<TerminalSize> Size() const override { return size_; }
  void SetRestoreSequence(std::string_view bytes) override { restore_ = bytes; }

  // The size Size answers from now on.
  void SetSize(std::optional<TerminalSize> size) { size_ = size; }
  // Every byte sent so far.
  const std::string& sent() const { return sent_; }
  // The bytes sent since the last Take.
  std::string Take() {
    std::string bytes = sent_.substr(taken_);
    taken_ = sent_.size();
    return bytes;
  }
  // The restore sequence registered last ("" before the first).
  const std::string& restore() const { return restore_; }

  // answers[i + 1]: what key i made the console send; answers[0]: what was
  // sent before the first key was awaited.
  std::vector<std::string> answers;

 private:
  std::vector<Key> keys_;
  std::size_t next_ = 0;
  std::string sent_;
  std::size_t answered_ = 0, taken_ = 0;
  std::optional<TerminalSize> size_ = TerminalSize{25, 80};
  std::string restore_;
};

}  // namespace vexo
