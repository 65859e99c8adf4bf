#include "doubles/scripted_console.h"

#include <gtest/gtest.h>

namespace vexo {
namespace {

TEST(ScriptedConsole, KeysRunOutAsAClosedKeyboard) {
  ScriptedConsole screen;
  screen.Type(keys::kUp);
  screen.TypeText("y\x1b");
  EXPECT_EQ(screen.keys_left(), 3u);
  EXPECT_EQ(screen.WaitKey(), keys::kUp);
  EXPECT_EQ(screen.PollKey(), 'y');
  EXPECT_EQ(screen.WaitKey(), keys::kEsc);  // a byte of the text, one key
  EXPECT_EQ(screen.PollKey(), std::nullopt);
  EXPECT_THROW(screen.WaitKey(), KeyboardClosed);
}

}  // namespace
}  // namespace vexo
