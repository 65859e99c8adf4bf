// tests/support/host_facts.h: what a test's expectations need to know of
// the host they run on, where the two hosts differ: a device by a DOS name,
// the host's own words for a missing file, the test's process number.
#pragma once
#include <string>

#include "support/temp_dir.h"

namespace vexo::support {

// A DOS name that reaches a device of the host (one that reads as empty
// and takes any bytes), from any current directory.
std::string DeviceDosName();

// The host's words for a file, and for a directory, that is not there, as
// the line beside a fatal stop gives them.
std::string NoSuchFileWords();
std::string NoSuchPathWords();

// The number of the process the test runs in.
int ThisProcessId();

// An expected line in the host's terms: each "{C}/RG/X" (up to the next
// ": " or the end) the host path of RG/X in `drive_c`, "{no file}" and
// "{no path}" the host's words for a missing file and directory.
std::string OnThisHost(std::string text, const TempDir& drive_c);

}  // namespace vexo::support
