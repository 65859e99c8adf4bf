// src/run/output_menu_test.h: the board that the output menu's tests,
// those of every host and those of one, write their menus on.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "run/output_menu.h"
#include "support/board_session.h"
#include "support/temp_dir.h"

namespace vexo {

using support::CrLf;
using support::SplitCrLf;
using Lines = std::vector<std::string>;

inline constexpr std::int16_t kYes = 1, kNo = 2, kCbv = 3;

inline const std::string kMessageInput = CrLf({
    "MESSAGE AVOID_NONE",
    "Welcome",
    "END MESSAGE",
    "  message autopwd",
    "   Your password is #autopwd#, #CALLER#, on #DATE#.",
    "Keep it safe.",
    "END MESSAGE",
    "MESSAGE AUTOPWD",
    "never read",
    "END MESSAGE",
});

inline const CallerId kNormal{"6045551234", "604-555-1234",
                              CallerClass::Number};
inline const CallerId kPrivate{"P", "ITS-PRI-VATE", CallerClass::Private};
inline const CallerId kOutOfArea{"O", "OUT-OF -AREA", CallerClass::OutOfArea};
inline const CallerId kNoHit{"", "604--", CallerClass::None};

class OutputMenuTest : public ::testing::Test, public support::BoardSession<> {
 protected:
  OutputMenuTest() {
    dir.MakeDir("CFG");
    dir.MakeDir("RG/MENUS");
    dir.MakeDir("RG/MISC");
    session.config_dir = "CFG\\";
    SetToggleDefaults(session.config);
    ConfigRecord& c = session.config;
    c.MenuPath = "RG\\MENUS\\";
    c.MiscPath = "RG\\MISC\\";
    c.CbvPath = "C:\\CBV\\";
    c.MessageInputName = "VEXO";
    c.MessageOutputName = "VEXOOUT";
    c.OutputMenuName = "VEXOMENU";
    c.MainMenuName = "MAIN";
    c.CbvBatchName = "CALLBACK";
    c.NewUserAccess = "S20";
    c.ValidatedSubscription = "B";
    c.AutoValidationPassword = "OPENUP";
    c.CbvCommandLine = "%1 /N";
    dir.Write("CFG/VEXO.MSG", kMessageInput);
    OpenLog("CFG/VEXO.LOG");
  }

  void Set(Toggle t, std::int16_t v) { session.config.At(t) = v; }
  std::string Menu() const { return dir.Read("RG/MENUS/VEXOMENU.MNU"); }
  std::string Password() const { return dir.Read("RG/MISC/VXPWD.ASC"); }
  bool MenuExists() const { return dir.Exists("RG/MENUS/VEXOMENU.MNU"); }
  bool PasswordExists() const { return dir.Exists("RG/MISC/VXPWD.ASC"); }
  static constexpr std::string_view kEarlierMenu = "earlier caller's menu\r\n";
  static constexpr std::string_view kEarlierPassword = "earlier password\r\n";
  void LeaveEarlierFiles() const {
    dir.Write("RG/MENUS/VEXOMENU.MNU", kEarlierMenu);
    dir.Write("RG/MISC/VXPWD.ASC", kEarlierPassword);
  }
};

}  // namespace vexo
