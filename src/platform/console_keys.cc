#include "platform/console_keys.h"

#include <optional>

namespace vexo {
namespace {

using namespace console;

bool Held(const ConsoleRecord& r, std::uint32_t keys) {
  return (r.control_keys & keys) != 0;
}

bool AltAlone(const ConsoleRecord& r) {
  return Held(r, kLeftAltPressed | kRightAltPressed) &&
         !Held(r, kLeftCtrlPressed | kRightCtrlPressed);
}

// A key of the numeric keypad: its digits, and with Num Lock off the
// movement keys that share them. The separate cursor block reports the
// same movement keys as "enhanced".
bool OnKeypad(const ConsoleRecord& r) {
  if (r.virtual_key >= kVkNumpad0 && r.virtual_key <= kVkNumpad9) return true;
  if (Held(r, kEnhancedKey)) return false;
  switch (r.virtual_key) {
    case kVkInsert:
    case kVkEnd:
    case kVkDown:
    case kVkNext:
    case kVkLeft:
    case kVkClear:
    case kVkRight:
    case kVkHome:
    case kVkUp:
    case kVkPrior:
      return true;
    default:
      return false;
  }
}

// The key a typed UTF-16 unit is; none for the second half of a surrogate
// pair, whose first half already stood for the character.
std::optional<Key> CharacterKey(char16_t c) {
  switch (c) {
    case 0x08:
    case 0x7F:
      return keys::kBackspace;
    case '\r':
      return keys::kEnter;
    case 0x0C:  // Ctrl-L
      return keys::kRedraw;
    case 0x1B:
      return keys::kEsc;
    default:
      break;
  }
  if (c >= 0xDC00 && c <= 0xDFFF) return std::nullopt;
  if (c < 0x80) return Key::Char(static_cast<char>(c));
  return keys::kOther;
}

// The key of a key that types no character, if it is one.
std::optional<Key> NamedKey(std::uint16_t virtual_key) {
  switch (virtual_key) {
    case kVkBack:
      return keys::kBackspace;
    case kVkReturn:
      return keys::kEnter;
    case kVkUp:
      return keys::kUp;
    case kVkDown:
      return keys::kDown;
    case kVkLeft:
      return keys::kLeft;
    case kVkRight:
      return keys::kRight;
    case kVkPrior:
    case kVkNext:
    case kVkEnd:
    case kVkHome:
    case kVkInsert:
    case kVkDelete:
    case kVkClear:
      return keys::kOther;
    default:
      break;
  }
  if (virtual_key >= kVkF1 && virtual_key <= kVkF24) return keys::kOther;
  // Shift, Ctrl, Alt, the lock keys, a dead key waiting for the next one.
  return std::nullopt;
}

std::optional<Key> KeyOf(const ConsoleRecord& r) {
  if (!r.key_down) {
    if (r.virtual_key == kVkMenu && r.character != 0) {
      return CharacterKey(r.character);
    }
    return std::nullopt;
  }
  if (r.virtual_key == kVkEscape) return keys::kEsc;
  if (AltAlone(r) && OnKeypad(r)) return std::nullopt;  // an Alt code's digit
  if (r.character == 0) return NamedKey(r.virtual_key);
  // The screens take no Alt keys; what Alt would add to a key is not
  // typed.
  if (AltAlone(r)) return keys::kOther;
  return CharacterKey(r.character);
}

}  // namespace

std::vector<Key> ConsoleKeys(std::span<const ConsoleRecord> records) {
  std::vector<Key> keys;
  bool after_size_change = false;
  for (const ConsoleRecord& r : records) {
    if (r.kind == ConsoleRecord::Kind::kWindowSize) {
      // Dragging the window's edge sends a change for each step; the
      // screen needs drawing once, at the size it has now.
      if (!after_size_change) keys.push_back(keys::kRedraw);
      after_size_change = true;
      continue;
    }
    if (r.kind != ConsoleRecord::Kind::kKey) continue;
    const std::optional<Key> key = KeyOf(r);
    if (!key) continue;
    after_size_change = false;
    const int times = r.repeat_count == 0 ? 1 : r.repeat_count;
    keys.insert(keys.end(), static_cast<std::size_t>(times), *key);
  }
  return keys;
}

}  // namespace vexo
