// tests/support/samples.h: the board files of tests/samples/ and the golden
// files of tests/golden/, found through VEXO_SOURCE, which the test main sets
// to the source tree.
#pragma once
#include <string>
#include <string_view>

namespace vexo::support {

// The bytes of the sample board file `relative` ("RG/DOOR.SYS",
// "RG/TEMP2/TEMPLOG.2"), exactly as the board packages write them (the sysop
// logs with their colour codes kept); empty when there is no such file.
std::string Sample(std::string_view relative);

// The expected bytes of tests/golden/`name`. With
// VEXO_UPDATE_GOLDEN=1 in the environment the file is written from
// `actual` first, for a developer who changed the format on purpose.
std::string Golden(std::string_view name, const std::string& actual);

// EXPECT_EQ of `actual` and its golden file, named in the failure.
void ExpectGolden(std::string_view name, const std::string& actual);

// `text` with every time of day (hh:mm:ss) and date (mm-dd-yyyy) made one
// placeholder: what a run wrote at the machine's time, to be compared with
// what it writes at another.
std::string WithoutTimes(const std::string& text);

}  // namespace vexo::support
