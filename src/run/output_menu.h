// src/run/output_menu.h: the menu file that the board runs for the caller
// next (.MNU), and the password file VXPWD.ASC that it shows.
#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "core/session.h"
#include "run/caller_values.h"

namespace vexo {

inline constexpr std::string_view kPasswordFileName = "VXPWD.ASC";
inline constexpr std::string_view kMenuExtension = ".MNU";
inline constexpr std::string_view kBatchExtension = ".BAT";
// The section of the message input file that the password file is made
// from; its header may be indented.
inline constexpr std::string_view kAutoPwdHeader = "MESSAGE AUTOPWD";

// The board cuts a command's options to this many characters every time it
// loads a menu: a longer call-back command reaches the door cut short.
inline constexpr std::size_t kBoardOptionsWidth = 50;

// MenuPath + OutputMenuName + ".MNU": the menu the board runs next.
std::string OutputMenuFile(const ConfigRecord& config);

// MenuPath + MainMenuName + ".MNU": the board's menu the output menu goes
// to at its end.
std::string MainMenuFile(const ConfigRecord& config);

// The call-back batch: CbvPath + CbvBatchName + ".BAT".
std::string CallBackBatchFile(const ConfigRecord& config);

// The options of the call-back door record: CallBackBatchFile, a blank and
// CbvCommandLine.
std::string CallBackCommand(const ConfigRecord& config);

// The toggle whose value picks the menu for a caller of `caller_class`:
// AcceptNormal for a local logon and a number, AcceptPrivate,
// AcceptOutOfArea; nullopt for None, which gets no menu.
std::optional<Toggle> MenuToggle(CallerClass caller_class);

// The board's door command for CbvDoorFileType 4-10 ("DG" ... "D-"); empty
// for any other value.
std::string_view DoorCommandCode(std::int16_t cbv_door_file_type);

// What the menu written does with the caller after the display file.
enum class MenuVariant {
  None,         // no menu: a caller of class None
  Validated,    // the password file and the board's auto-validation
  EndCall,      // "Terminating call..." and the hang-up
  CallBack,     // the call-back door
  DisplayOnly,  // a toggle out of its values: the display file, the main menu
};

// What the board does with `menu`, the bytes of an output menu as the
// run writes them (DOS line ends): a record that auto-validates the
// caller makes it Validated, one that hangs up EndCall (the first of them
// settles it); else a door record with the call-back door's command
// (DoorCommandCode of `cbv_door_file_type`) makes it CallBack, and a menu
// without one DisplayOnly. A record cut short by the menu's end counts for
// nothing. The board runs no door for an empty command: a call-back menu
// of a CbvDoorFileType without a door code reads back as DisplayOnly.
MenuVariant ReadMenuVariant(std::string_view menu,
                            std::int16_t cbv_door_file_type);

// Logs and shows "Creating output menus", then replaces MenuPath +
// OutputMenuName + ".MNU" whole (WriteMode::ReplacePrivate, as the
// password file: both hold the password) as the caller's MenuToggle says:
// validated (Yes, with MiscPath + "VXPWD.ASC" written from the AUTOPWD
// section of the message input file), end-call (No) or call-back (CBV).
// A caller of class None leaves no earlier caller's menu behind. The
// password file is only ever written, never removed: it has one name for
// every node, and another node's caller may be about to be shown it.
// Throws FatalStop when a file cannot be written, and ("Input past end of
// file") when the validated menu finds no AUTOPWD section with a body line;
// the menu and the password file that stood there then stay as they were.
// Returns the menu written.
MenuVariant WriteOutputMenu(Session& session, const CallerId& caller);

// Deletes the output menu file of an earlier run, so that the board cannot
// run it for this caller. A file that is not there is fine; any other
// failure is a FatalStop.
void RemoveOutputMenu(Session& session);

}  // namespace vexo
