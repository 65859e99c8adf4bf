#include "support/host_facts.h"

#include <string.h>
#include <unistd.h>

#include <cerrno>

namespace vexo::support {

// The host's root is a leading separator's.
std::string DeviceDosName() { return "\\dev\\null"; }

std::string NoSuchFileWords() { return ::strerror(ENOENT); }
std::string NoSuchPathWords() { return ::strerror(ENOENT); }

int ThisProcessId() { return static_cast<int>(::getpid()); }

}  // namespace vexo::support
