// The configuration screens in a Windows console: the built vexo.exe in a
// pseudo console of 80x25 over a temporary board directory, driven with
// the bytes a terminal sends, which the console turns into the key records
// the keyboard gives. What it drew is the terminal tests' concern; here the
// keys reach the screens and the record is saved.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>
#include <thread>

#include "config/config_record.h"
#include "support/pseudo_console_win32.h"
#include "support/temp_dir.h"

namespace vexo {
namespace {

using namespace std::chrono_literals;
using support::PseudoConsole;
using support::TempDir;

class ConfigConsoleTest : public ::testing::Test {
 protected:
  // vexo.exe with `arguments` in the console, over the board directory.
  void StartVexo(std::string_view arguments) {
    vexo_ = console_.Start("\"" + support::BesideThisProgram("vexo.exe") +
                               "\" " + std::string(arguments),
                           std::filesystem::path(board_.path()).wstring(),
                           {{"VEXO_SYSTEM_LOG", ""}});
  }
  // True once VEXO.LOG holds `line`: the screen that logs it has come up.
  bool Logged(std::string_view line) const {
    const auto until = std::chrono::steady_clock::now() + 20s;
    while (std::chrono::steady_clock::now() < until) {
      if (board_.Read("VEXO.LOG").find(line) != std::string::npos) return true;
      std::this_thread::sleep_for(20ms);
    }
    return false;
  }

  TempDir board_;
  PseudoConsole console_;
  void* vexo_ = nullptr;
};

TEST_F(ConfigConsoleTest, KeysTypedAtTheConsoleEditAndSaveTheRecord) {
  ASSERT_TRUE(console_.ok());
  StartVexo("/CONFIG");
  ASSERT_NE(vexo_, nullptr);
  ASSERT_TRUE(Logged("Reading Configuration file")) << board_.Read("VEXO.LOG");

  console_.Type("2");
  ASSERT_TRUE(Logged("Entering menu (Toggles)")) << board_.Read("VEXO.LOG");
  console_.Type("\x1b[A");  // from the first toggle round to the last
  console_.Type(" ");
  console_.Type("\x1b");  // Esc alone: the console gives it no character

  console_.Type("1");
  ASSERT_TRUE(Logged("Entering menu (Path / Filename / Number)"))
      << board_.Read("VEXO.LOG");
  console_.Type("1");
  console_.Type("61");
  console_.Type("\x7f");  // Backspace
  console_.Type("04");
  console_.Type("\r");
  console_.Type("\x1b");

  console_.Type("4");
  console_.Type("Y");
  EXPECT_EQ(support::ExitStatusOf(vexo_), 0u);

  ConfigRecord expected;
  SetToggleDefaults(expected);
  expected.AreaCode = "604";
  expected.Set(Toggle::CbvDoorFileType, ToggleValue::Spitfire);
  CompleteDirectories(expected);
  EXPECT_EQ(board_.Read("VEXO.CFG"), EncodeConfig(expected));
  EXPECT_NE(board_.Read("VEXO.LOG").find("Saving configuration file"),
            std::string::npos)
      << board_.Read("VEXO.LOG");
}

}  // namespace
}  // namespace vexo
