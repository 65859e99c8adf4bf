#include "doubles/scripted_console.h"

namespace vexo {

void ScriptedConsole::TypeText(std::string_view text) {
  for (char c : text) keys_.push_back(Key::Char(c));
}

std::optional<Key> ScriptedConsole::NextKey(bool) {
  if (keys_.empty()) return std::nullopt;
  const Key key = keys_.front();
  keys_.pop_front();
  return key;
}

}  // namespace vexo
