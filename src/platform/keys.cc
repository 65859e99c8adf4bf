#include "platform/keys.h"

#include <ostream>
#include <string_view>

namespace vexo {

std::ostream& operator<<(std::ostream& out, const Key& key) {
  static constexpr struct {
    Key key;
    std::string_view name;
  } kNames[] = {{keys::kBackspace, "Backspace"},
                {keys::kEnter, "Enter"},
                {keys::kEsc, "Esc"},
                {keys::kSpace, "Space"},
                {keys::kUp, "Up"},
                {keys::kDown, "Down"},
                {keys::kLeft, "Left"},
                {keys::kRight, "Right"},
                {keys::kOther, "Other"},
                {keys::kRedraw, "Redraw"}};
  for (const auto& n : kNames) {
    if (key == n.key) return out << n.name;
  }
  if (key.printable()) return out << '\'' << key.byte() << '\'';
  if (key.extended()) return out << "scan code " << int{key.scan_code()};
  return out << "byte " << int{static_cast<unsigned char>(key.byte())};
}

}  // namespace vexo
