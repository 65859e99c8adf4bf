// tests/support/samples.h: the files kept in src/run/testdata/, found
// through VEXO_SOURCE, which the test main sets to the source tree.
#pragma once
#include <string>
#include <string_view>

namespace vexo::support {

// The bytes of src/run/testdata/`relative` ("templog.2",
// "boards/door_sys.gap"); empty when there is no such file.
std::string Sample(std::string_view relative);

// The expected bytes of src/run/testdata/golden/`name`. With
// VEXO_UPDATE_GOLDEN=1 in the environment the file is written from
// `actual` first, for a developer who changed the format on purpose.
std::string Golden(std::string_view name, const std::string& actual);

}  // namespace vexo::support
