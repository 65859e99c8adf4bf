// src/platform/keys.h: the keys the program reads and the size of the
// sysop's screen, as the host delivers them.
#pragma once
#include <string>

namespace vexo {

// One keyboard poll: empty when no key is waiting, one byte for an ordinary
// key, NUL and the scan code for an extended key.
using Key = std::string;

namespace keys {
inline const Key kBackspace = "\b";
inline const Key kEnter = "\r";
inline const Key kEsc = "\x1b";
inline const Key kSpace = " ";
inline const Key kUp = std::string("\0H", 2);
inline const Key kDown = std::string("\0P", 2);
inline const Key kLeft = std::string("\0K", 2);
inline const Key kRight = std::string("\0M", 2);
// Any key that the program has no name for (function keys, Home, a
// non-ASCII character): an extended key no screen accepts.
inline const Key kOther = std::string("\0\xff", 2);
}  // namespace keys

struct TerminalSize {
  int rows, columns;
};

}  // namespace vexo
