#include "console/cp437.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <string>

namespace vexo {
namespace {

TEST(Cp437ToUnicode, BytesTheScreensUseShowAsTheirLineDrawings) {
  const struct {
    unsigned char byte;
    char32_t character;
  } cases[] = {{177, 0x2592}, {179, 0x2502}, {186, 0x2551},
               {187, 0x2557}, {188, 0x255D}, {200, 0x255A},
               {201, 0x2554}, {205, 0x2550}, {240, 0x2261}};
  for (const auto& c : cases)
    EXPECT_EQ(Cp437ToUnicode(c.byte), c.character) << "byte " << int{c.byte};
}

TEST(Cp437ToUnicode, ControlBytesShowAsThePcGlyphs) {
  const struct {
    unsigned char byte;
    char32_t character;
  } cases[] = {{0, 0x20},     {1, 0x263A},  {7, 0x2022},  {10, 0x25D9},
               {13, 0x266A},  {26, 0x2192}, {27, 0x2190}, {31, 0x25BC},
               {127, 0x2302}, {255, 0x00A0}};
  for (const auto& c : cases)
    EXPECT_EQ(Cp437ToUnicode(c.byte), c.character) << "byte " << int{c.byte};
  for (int b = 32; b < 127; ++b)
    EXPECT_EQ(Cp437ToUnicode(static_cast<unsigned char>(b)),
              static_cast<char32_t>(b));
}

// The C library's own code page 437 table is an independent source for the
// upper half, where the board's drawings and accented names live.
TEST(Cp437ToUtf8, UpperHalfAgreesWithTheCLibrary) {
  iconv_t cd = iconv_open("UTF-8", "CP437");
  if (cd == reinterpret_cast<iconv_t>(-1)) GTEST_SKIP() << "no CP437 iconv";
  for (int b = 128; b < 256; ++b) {
    char in = static_cast<char>(b);
    char out[8] = {};
    char* in_ptr = &in;
    char* out_ptr = out;
    std::size_t in_left = 1, out_left = sizeof out;
    ASSERT_NE(iconv(cd, &in_ptr, &in_left, &out_ptr, &out_left),
              static_cast<std::size_t>(-1));
    EXPECT_EQ(Cp437ToUtf8(std::string(1, in)),
              std::string(out, sizeof out - out_left))
        << "byte " << b;
  }
  iconv_close(cd);
}

TEST(Cp437ToUtf8, TextKeepsItsOrderOneCharacterPerByte) {
  EXPECT_EQ(Cp437ToUtf8("\xC9\xCD\xBB Ok \xB1"), "╔═╗ Ok ▒");
  EXPECT_EQ(Cp437ToUtf8(std::string("a\0b", 3)), "a b");
  EXPECT_EQ(Cp437ToUtf8(""), "");
}

}  // namespace
}  // namespace vexo
