#include "support/host_facts.h"

#include <windows.h>

#include "platform/file_win32.h"

namespace vexo::support {

// A device in every directory, with any extension, as on DOS.
std::string DeviceDosName() { return "RG\\NUL.LOG"; }

std::string NoSuchFileWords() { return HostWords(ERROR_FILE_NOT_FOUND); }
std::string NoSuchPathWords() { return HostWords(ERROR_PATH_NOT_FOUND); }

int ThisProcessId() { return static_cast<int>(::GetCurrentProcessId()); }

}  // namespace vexo::support
