#include "console/cp437.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

namespace vexo {
namespace {

// Windows's own code page 437 table is an independent source for the upper
// half, where the board's drawings and accented names live.
TEST(Cp437ToUtf8, UpperHalfAgreesWithWindows) {
  for (int b = 128; b < 256; ++b) {
    const char in = static_cast<char>(b);
    wchar_t wide[4] = {};
    const int n =
        ::MultiByteToWideChar(437, MB_ERR_INVALID_CHARS, &in, 1, wide, 4);
    ASSERT_EQ(n, 1) << "byte " << b;
    char out[8] = {};
    const int length =
        ::WideCharToMultiByte(CP_UTF8, 0, wide, 1, out, 8, nullptr, nullptr);
    ASSERT_GT(length, 0) << "byte " << b;
    EXPECT_EQ(Cp437ToUtf8(std::string(1, in)),
              std::string(out, static_cast<std::size_t>(length)))
        << "byte " << b;
  }
}

}  // namespace
}  // namespace vexo
