#include "platform/console_keys.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace vexo {
namespace {

using namespace console;
using Keys = std::vector<Key>;
using Kind = ConsoleRecord::Kind;

ConsoleRecord Down(std::uint16_t virtual_key, char16_t character,
                   std::uint32_t control_keys = 0) {
  return {Kind::kKey, true, 1, virtual_key, character, control_keys};
}

ConsoleRecord Up(std::uint16_t virtual_key, char16_t character,
                 std::uint32_t control_keys = 0) {
  return {Kind::kKey, false, 1, virtual_key, character, control_keys};
}

ConsoleRecord SizeChange() { return {.kind = Kind::kWindowSize}; }

std::string Show(const Keys& keys) {
  std::string out;
  for (const Key& key : keys) {
    std::ostringstream name;
    name << key;
    out += (out.empty() ? "" : ", ") + name.str();
  }
  return "{" + out + "}";
}

constexpr std::uint16_t kVkA = 'A';
constexpr std::uint16_t kVkL = 'L';
constexpr std::uint16_t kVk2 = '2';
constexpr std::uint16_t kVkOem1 = 0xBA;  // a dead key on many layouts
constexpr std::uint16_t kVkOem4 = 0xDB;
constexpr std::uint16_t kVkOemPlus = 0xBB;
constexpr std::uint16_t kVkControl = 0x11;
constexpr std::uint16_t kVkCapital = 0x14;
constexpr std::uint16_t kVkSpace = 0x20;
constexpr std::uint16_t kVkF12 = 0x7B;
constexpr std::uint32_t kAltGr = kRightAltPressed | kLeftCtrlPressed;

TEST(ConsoleKeys, EachKeyPressIsTheKeyATerminalWouldGive) {
  const struct {
    const char* name;
    ConsoleRecord record;
    Keys keys;
  } cases[] = {
      {"Esc with its character", Down(kVkEscape, 0x1B), {keys::kEsc}},
      {"Esc with none", Down(kVkEscape, 0), {keys::kEsc}},
      {"Up", Down(kVkUp, 0, kEnhancedKey), {keys::kUp}},
      {"Down", Down(kVkDown, 0, kEnhancedKey), {keys::kDown}},
      {"Left", Down(kVkLeft, 0, kEnhancedKey), {keys::kLeft}},
      {"Right", Down(kVkRight, 0, kEnhancedKey), {keys::kRight}},
      {"keypad Up, Num Lock off", Down(kVkUp, 0), {keys::kUp}},
      {"Ctrl-Up", Down(kVkUp, 0, kEnhancedKey | kLeftCtrlPressed), {keys::kUp}},
      {"Backspace", Down(kVkBack, 0x08), {keys::kBackspace}},
      {"Ctrl-Backspace",
       Down(kVkBack, 0x7F, kLeftCtrlPressed),
       {keys::kBackspace}},
      {"Enter", Down(kVkReturn, '\r'), {keys::kEnter}},
      {"keypad Enter", Down(kVkReturn, '\r', kEnhancedKey), {keys::kEnter}},
      {"Space", Down(kVkSpace, ' '), {keys::kSpace}},
      {"Ctrl-L", Down(kVkL, 0x0C, kLeftCtrlPressed), {keys::kRedraw}},
      {"a", Down(kVkA, 'a'), {'a'}},
      {"Shift-A", Down(kVkA, 'A', kShiftPressed), {'A'}},
      {"keypad 2, Num Lock on", Down(kVkNumpad0 + 2, '2'), {'2'}},
      {"Ctrl-A", Down(kVkA, 0x01, kLeftCtrlPressed), {'\x01'}},
      {"Ctrl-Z", Down('Z', 0x1A, kLeftCtrlPressed), {'\x1a'}},
      {"Tab", Down(0x09, '\t'), {'\t'}},
      {"Ctrl-[", Down(kVkOem4, 0x1B, kLeftCtrlPressed), {keys::kEsc}},
      {"AltGr types its character", Down(kVkOem4, '\\', kAltGr), {'\\'}},
      {"Alt-X", Down('X', 'x', kLeftAltPressed), {keys::kOther}},
      {"right Alt without AltGr",
       Down('X', 'x', kRightAltPressed),
       {keys::kOther}},
      {"F1", Down(kVkF1, 0), {keys::kOther}},
      {"F12", Down(kVkF12, 0), {keys::kOther}},
      {"F24", Down(kVkF24, 0), {keys::kOther}},
      {"Home", Down(kVkHome, 0, kEnhancedKey), {keys::kOther}},
      {"End", Down(kVkEnd, 0, kEnhancedKey), {keys::kOther}},
      {"Page Up", Down(kVkPrior, 0, kEnhancedKey), {keys::kOther}},
      {"Page Down", Down(kVkNext, 0, kEnhancedKey), {keys::kOther}},
      {"Insert", Down(kVkInsert, 0, kEnhancedKey), {keys::kOther}},
      {"Delete", Down(kVkDelete, 0, kEnhancedKey), {keys::kOther}},
      {"keypad 5, Num Lock off", Down(kVkClear, 0), {keys::kOther}},
      {"e acute", Down(kVkOemPlus, u'\u00e9'), {keys::kOther}},
      {"a pasted character outside the plane",
       Down(0, u'\xd83d'),  // the high half; the low half follows
       {keys::kOther}},
      {"the low half alone", Down(0, u'\xde00'), {}},
      {"a character pasted with no key", Down(0, 'q'), {'q'}},
      {"Shift", Down(kVkShift, 0, kShiftPressed), {}},
      {"Ctrl", Down(kVkControl, 0, kLeftCtrlPressed), {}},
      {"Alt", Down(kVkMenu, 0, kLeftAltPressed), {}},
      {"Caps Lock", Down(kVkCapital, 0), {}},
      {"a dead key", Down(kVkOem1, 0), {}},
      {"Ctrl-2, which types nothing here", Down(kVk2, 0, kLeftCtrlPressed), {}},
      {"a key let go", Up(kVkA, 'a'), {}},
      {"Esc let go", Up(kVkEscape, 0x1B), {}},
      {"an Alt code's keypad digit, Num Lock on",
       Down(kVkNumpad0 + 1, 0, kLeftAltPressed),
       {}},
      {"an Alt code's keypad digit, Num Lock off",
       Down(kVkEnd, 0, kLeftAltPressed),
       {}},
      {"the Alt code's character, as Alt is let go", Up(kVkMenu, 'A'), {'A'}},
      {"Alt-Up on the cursor block",
       Down(kVkUp, 0, kEnhancedKey | kLeftAltPressed),
       {keys::kUp}},
      {"a key held down", {Kind::kKey, true, 3, kVkA, 'a', 0}, {'a', 'a', 'a'}},
      {"a repeat count of 0", {Kind::kKey, true, 0, kVkA, 'a', 0}, {'a'}},
      {"the window's size", SizeChange(), {keys::kRedraw}},
      {"mouse or focus", {.kind = Kind::kOther}, {}},
  };
  for (const auto& c : cases) {
    const ConsoleRecord records[] = {c.record};
    EXPECT_EQ(ConsoleKeys(records), c.keys)
        << c.name << ": " << Show(ConsoleKeys(records));
  }
}

TEST(ConsoleKeys, ARunOfSizeChangesIsOneRedraw) {
  const ConsoleRecord records[] = {SizeChange(),
                                   SizeChange(),
                                   {.kind = Kind::kOther},
                                   SizeChange(),
                                   Down(kVkA, 'a'),
                                   Up(kVkA, 'a'),
                                   SizeChange(),
                                   Down(kVkL, 0x0C, kLeftCtrlPressed),
                                   SizeChange()};
  EXPECT_EQ(ConsoleKeys(records), (Keys{keys::kRedraw, 'a', keys::kRedraw,
                                        keys::kRedraw, keys::kRedraw}))
      << Show(ConsoleKeys(records));
}

TEST(ConsoleKeys, APastedTextIsItsKeysInOrder) {
  // A paste, and a character outside the 16-bit plane in its two halves.
  const ConsoleRecord records[] = {Down(0, 'C'),       Down(0, ':'),
                                   Down(0, '\\'),      Down(0, u'\xd83d'),
                                   Down(0, u'\xde00'), Down(kVkReturn, '\r')};
  EXPECT_EQ(ConsoleKeys(records),
            (Keys{'C', ':', '\\', keys::kOther, keys::kEnter}))
      << Show(ConsoleKeys(records));
}

}  // namespace
}  // namespace vexo
