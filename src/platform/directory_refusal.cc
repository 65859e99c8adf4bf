#include "platform/directory_refusal.h"

namespace vexo {

Failure NamedByDirectory(Failure failure, std::string_view dos_name,
                         const std::string& refusal,
                         std::string shown_directory) {
  const std::size_t base = dos_name.find_last_of("\\/:");
  const std::string_view file =
      base == std::string_view::npos ? dos_name : dos_name.substr(base + 1);
  failure.reason = refusal +
                   ": no new file may be made in this directory (for " +
                   std::string(file) + ")";
  // The directory part of the DOS name, its last separator kept
  // ("C:\RG\MISC\"); "." for a name in the current directory.
  failure.dos_name = base == std::string_view::npos
                         ? std::string(".")
                         : std::string(dos_name.substr(0, base + 1));
  failure.host_path = std::move(shown_directory);
  return failure;
}

}  // namespace vexo
