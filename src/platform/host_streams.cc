// The host's standard streams where every host does the same.
#include <chrono>
#include <thread>

#include "platform/host.h"
#include "platform/terminal.h"

namespace vexo {
namespace {

constexpr auto kAnyKeyPause = std::chrono::milliseconds(250);

}  // namespace

// A short pause, so that a key pressed as the report appears does not
// dismiss it; then one key read in raw mode without echo, the modes put
// back after it.
void HostStreams::WaitForAnyKey() {
  Terminal terminal(InputMode::kRaw);
  std::this_thread::sleep_for(kAnyKeyPause);
  terminal.DiscardTypedAhead();
  // A redraw (the window's size changed, or Ctrl-L) answers no prompt.
  while (terminal.ReadKey(-1) == keys::kRedraw) {
  }
}

}  // namespace vexo
