#include "console/console.h"

namespace vexo {

Key Console::PollKey() {
  Flush();
  return NextKey(false);
}

Key Console::WaitKey() {
  Flush();
  Key key = NextKey(true);
  if (key.empty()) throw KeyboardClosed{};
  return key;
}

}  // namespace vexo
