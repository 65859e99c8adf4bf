// src/platform/keys.h: the keys the program reads and the size of the
// sysop's screen, as the host delivers them.
#pragma once
#include <cassert>
#include <cstdint>
#include <iosfwd>

namespace vexo {

// One key press: an ordinary key, which is one byte (code page 437, any of
// 0-255), or an extended key, which is the PC's scan code for it (the
// arrows; every key the program has no name for is keys::kOther). Two keys
// are equal when they are the same kind with the same code. "No key" is
// not a Key: functions that may find none return std::optional<Key>.
class Key {
 public:
  // The ordinary key of byte `c`. Implicit, so that a key compares with the
  // character the sysop types: key == 'Y'.
  constexpr Key(char c) : code_(static_cast<std::uint8_t>(c)) {}
  // No key from a number or a text: a char is meant, or Extended.
  template <typename T>
  Key(T) = delete;

  static constexpr Key Char(char c) { return Key(c); }
  static constexpr Key Extended(std::uint8_t scan_code) {
    return Key(ExtendedTag{}, scan_code);
  }

  constexpr bool extended() const { return extended_; }
  // An ordinary key from byte 32 (blank) to byte 126 ("~"): what a field
  // takes as typed.
  constexpr bool printable() const {
    return !extended_ && code_ >= 32 && code_ <= 126;
  }
  // The byte of an ordinary key.
  constexpr char byte() const {
    assert(!extended_);
    return static_cast<char>(code_);
  }
  // The scan code of an extended key.
  constexpr std::uint8_t scan_code() const {
    assert(extended_);
    return code_;
  }

  friend constexpr bool operator==(const Key&, const Key&) = default;

 private:
  struct ExtendedTag {};
  constexpr Key(ExtendedTag, std::uint8_t scan_code)
      : code_(scan_code), extended_(true) {}

  std::uint8_t code_;
  bool extended_ = false;
};

namespace keys {
inline constexpr Key kBackspace = '\b';
inline constexpr Key kEnter = '\r';
inline constexpr Key kEsc = '\x1b';
inline constexpr Key kSpace = ' ';
inline constexpr Key kUp = Key::Extended(0x48);
inline constexpr Key kDown = Key::Extended(0x50);
inline constexpr Key kLeft = Key::Extended(0x4B);
inline constexpr Key kRight = Key::Extended(0x4D);
// Any key that the program has no name for (function keys, Home, a
// non-ASCII character): an extended key no screen accepts.
inline constexpr Key kOther = Key::Extended(0xFF);
// Not a key for a screen to act on but a request to draw the screen whole
// again: Ctrl-L, as in every full-screen program, or the terminal window
// changing its size. No DOS key has this scan code.
inline constexpr Key kRedraw = Key::Extended(0xFE);
}  // namespace keys

// The key's name for a test's failure or a probe's line: "Up", "Esc" and
// the others of keys::, 'a' for another printable key, "byte 9" or
// "scan code 59" for the rest.
std::ostream& operator<<(std::ostream& out, const Key& key);

struct TerminalSize {
  int rows, columns;
};

}  // namespace vexo
