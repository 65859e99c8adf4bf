// The environment in UTF-8, as the host paths in it are taken everywhere
// else on this host.
#include "platform/environment.h"

#include "platform/file_win32.h"

namespace vexo {

std::optional<std::string> SystemEnvironment::Get(std::string_view name) const {
  const std::wstring wide = Utf8ToWide(name);
  ::SetLastError(ERROR_SUCCESS);
  DWORD size = ::GetEnvironmentVariableW(wide.c_str(), nullptr, 0);
  if (size == 0) {
    if (::GetLastError() == ERROR_ENVVAR_NOT_FOUND) return std::nullopt;
    return std::string();  // set, and empty
  }
  std::wstring value(size, L'\0');
  size = ::GetEnvironmentVariableW(wide.c_str(), value.data(), size);
  value.resize(size);
  return WideToUtf8(value);
}

std::vector<std::string> SystemEnvironment::Listing() const {
  std::vector<std::string> lines;
  wchar_t* block = ::GetEnvironmentStringsW();
  if (block == nullptr) return lines;
  for (const wchar_t* e = block; *e != L'\0';) {
    const std::wstring_view line(e);
    // "=C:=C:\BBS" and its kin: the current directory of each drive, which
    // cmd.exe keeps among the variables and SET does not show.
    if (!line.starts_with(L'=')) lines.push_back(WideToUtf8(line));
    e += line.size() + 1;
  }
  ::FreeEnvironmentStringsW(block);
  return lines;
}

}  // namespace vexo
