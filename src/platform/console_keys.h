// src/platform/console_keys.h: the Windows console's input records turned
// into the program's keys. The records are plain values here, field for
// field as ReadConsoleInputW fills them, so that the rule is one pure
// function that every host can build and test.
#pragma once
#include <cstdint>
#include <span>
#include <vector>

#include "platform/keys.h"

namespace vexo {

// One input record of the console.
struct ConsoleRecord {
  enum class Kind {
    kKey,         // KEY_EVENT
    kWindowSize,  // WINDOW_BUFFER_SIZE_EVENT
    kOther,       // mouse, focus and menu events
  };
  Kind kind = Kind::kOther;
  bool key_down = false;
  std::uint16_t repeat_count = 1;
  std::uint16_t virtual_key = 0;
  // The UTF-16 unit the key types; 0 for a key that types none.
  char16_t character = 0;
  std::uint32_t control_keys = 0;  // dwControlKeyState
};

// The console's own numbers for the keys and states the rule looks at
// (the VK_ and _PRESSED names of the Windows headers).
namespace console {
inline constexpr std::uint16_t kVkBack = 0x08;
inline constexpr std::uint16_t kVkClear = 0x0C;
inline constexpr std::uint16_t kVkReturn = 0x0D;
inline constexpr std::uint16_t kVkShift = 0x10;
inline constexpr std::uint16_t kVkMenu = 0x12;  // Alt
inline constexpr std::uint16_t kVkEscape = 0x1B;
inline constexpr std::uint16_t kVkPrior = 0x21;  // Page Up
inline constexpr std::uint16_t kVkNext = 0x22;   // Page Down
inline constexpr std::uint16_t kVkEnd = 0x23;
inline constexpr std::uint16_t kVkHome = 0x24;
inline constexpr std::uint16_t kVkLeft = 0x25;
inline constexpr std::uint16_t kVkUp = 0x26;
inline constexpr std::uint16_t kVkRight = 0x27;
inline constexpr std::uint16_t kVkDown = 0x28;
inline constexpr std::uint16_t kVkInsert = 0x2D;
inline constexpr std::uint16_t kVkDelete = 0x2E;
inline constexpr std::uint16_t kVkNumpad0 = 0x60;
inline constexpr std::uint16_t kVkNumpad9 = 0x69;
inline constexpr std::uint16_t kVkF1 = 0x70;
inline constexpr std::uint16_t kVkF24 = 0x87;

inline constexpr std::uint32_t kRightAltPressed = 0x0001;
inline constexpr std::uint32_t kLeftAltPressed = 0x0002;
inline constexpr std::uint32_t kRightCtrlPressed = 0x0004;
inline constexpr std::uint32_t kLeftCtrlPressed = 0x0008;
inline constexpr std::uint32_t kShiftPressed = 0x0010;
inline constexpr std::uint32_t kEnhancedKey = 0x0100;
}  // namespace console

// The keys that `records` (one read of the console, oldest first) make, as
// the same keys typed on a POSIX terminal make them:
// - a key pressed: Esc is keys::kEsc whatever character comes with it (the
//   console may give it none), the four arrows are the arrows, Backspace
//   (8, or 127 from Ctrl-Backspace) keys::kBackspace, Enter keys::kEnter,
//   Ctrl-L keys::kRedraw; another key that types a character below 128 is
//   that character's key; function keys, Home, End, Page Up and Down,
//   Insert, Delete, a character of 128 or more (one keys::kOther for a
//   pair of UTF-16 surrogates) and a key typed with Alt alone are
//   keys::kOther (AltGr, which the console reports as Ctrl and Alt, types
//   its character). A key held down counts as often as the record repeats
//   it.
// - no key at all: a key let go, Shift, Ctrl, Alt, the lock keys, a dead
//   key and the other keys that type nothing, and the keypad digits of an
//   Alt code; the character that the Alt code makes comes when Alt is let
//   go, and is a key.
// - a change of the window's size: keys::kRedraw, one for several in a
//   row.
// - mouse, focus and menu records: nothing.
std::vector<Key> ConsoleKeys(std::span<const ConsoleRecord> records);

}  // namespace vexo
