#include "platform/dos_names.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "platform/ascii.h"

namespace vexo {
namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

}  // namespace

Failure BadDosName(std::string_view dos_name) {
  return {.kind = FailureKind::BadFileName,
          .dos_name = std::string(dos_name),
          .reason = dos_name.empty() ? "no name" : "not a name DOS allows"};
}

Result<DosNameParts> SplitDosName(std::string_view dos_name) {
  if (dos_name.empty()) return BadDosName(dos_name);
  DosNameParts parts;
  std::string_view rest = dos_name;
  if (rest.size() >= 2 && rest[1] == ':') {
    const char letter = AsciiUpper(rest[0]);
    if (letter < 'A' || letter > 'Z') return BadDosName(dos_name);
    parts.drive = letter;
    rest.remove_prefix(2);
  } else {
    parts.from_root = IsSeparator(rest.front());
  }
  while (!rest.empty()) {
    while (!rest.empty() && IsSeparator(rest.front())) rest.remove_prefix(1);
    std::size_t n = 0;
    while (n < rest.size() && !IsSeparator(rest[n])) ++n;
    if (n > 0) parts.components.push_back(rest.substr(0, n));
    rest.remove_prefix(n);
  }
  return parts;
}

const std::string* KnownDirectories::Find(const std::string& spelled) const {
  auto found = found_.find(spelled);
  return found == found_.end() ? nullptr : &found->second;
}

void KnownDirectories::Add(std::string spelled, std::string found) {
  found_.insert_or_assign(std::move(spelled), std::move(found));
}

bool IsBadComponent(std::string_view component) {
  return std::any_of(component.begin(), component.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte < 32 || std::strchr("\"*?<>|:", byte) != nullptr;
  });
}

}  // namespace vexo
