#include "platform/ascii.h"

#include "gtest/gtest.h"

namespace vexo {
namespace {

TEST(AsciiUpper, OnlyLettersAToZChange) {
  EXPECT_EQ(AsciiUpper("end message \x82\xa0 z{"), "END MESSAGE \x82\xa0 Z{");
  // The bytes around the letters, and code page 437's own letters.
  const struct {
    char in, out;
  } cases[] = {{'a', 'A'}, {'z', 'Z'}, {'`', '`'},       {'{', '{'},
               {'A', 'A'}, {'@', '@'}, {'\x81', '\x81'}, {'\xe9', '\xe9'}};
  for (const auto& c : cases)
    EXPECT_EQ(AsciiUpper(c.in), c.out) << static_cast<int>(c.in);
  static_assert(AsciiUpper('q') == 'Q');
}

}  // namespace
}  // namespace vexo
