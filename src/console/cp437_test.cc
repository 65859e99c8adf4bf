#include "console/cp437.h"

#include <gtest/gtest.h>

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

TEST(Cp437ToUtf8, TextKeepsItsOrderOneCharacterPerByte) {
  EXPECT_EQ(Cp437ToUtf8("\xC9\xCD\xBB Ok \xB1"), "╔═╗ Ok ▒");
  EXPECT_EQ(Cp437ToUtf8(std::string("a\0b", 3)), "a b");
  EXPECT_EQ(Cp437ToUtf8(""), "");
}

}  // namespace
}  // namespace vexo
