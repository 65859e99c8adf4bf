#include "console/console.h"

namespace vexo {

std::optional<Key> Console::PollKey() {
  Flush();
  return NextKey(false);
}

Key Console::WaitKey() {
  Flush();
  if (std::optional<Key> key = NextKey(true)) return *key;
  throw KeyboardClosed{};
}

}  // namespace vexo
