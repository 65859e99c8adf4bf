#include "platform/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vexo {
namespace {

using namespace std::string_literals;
using Keys = std::vector<Key>;

// The input bytes in decimal, to name a failing case.
std::string Show(std::string_view bytes) {
  std::string out = "bytes";
  for (unsigned char c : bytes) out += ' ' + std::to_string(c);
  return out;
}

// Each byte of `bytes` as an ordinary key of its own.
Keys Chars(std::string_view bytes) {
  Keys keys;
  for (char c : bytes) keys.push_back(Key::Char(c));
  return keys;
}

TEST(DecodeKeys, TerminalSequencesBecomeKeyValues) {
  const struct {
    std::string bytes;
    Key key;
  } cases[] = {
      {"\x1b[A", keys::kUp},
      {"\x1b[B", keys::kDown},
      {"\x1b[C", keys::kRight},
      {"\x1b[D", keys::kLeft},
      {"\x1bOA", keys::kUp},
      {"\x1bOB", keys::kDown},
      {"\x1b[1;5A", keys::kUp},
      {"\x1b[1;2B", keys::kDown},
      {"\x7f", keys::kBackspace},
      {"\x08", keys::kBackspace},
      {"\r", keys::kEnter},
      {"\x1b", keys::kEsc},
      {"a", 'a'},
      {" ", keys::kSpace},
      {"~", '~'},
      {"\n", '\n'},
      {"\x01", '\x01'},
      {"\0"s, '\0'},
      {"\x1a", '\x1a'},
      {"\t", '\t'},
  };
  for (const auto& c : cases)
    EXPECT_EQ(DecodeKeys(c.bytes), Keys{c.key}) << Show(c.bytes);
}

TEST(DecodeKeys, OtherSequencesAreOneOtherKeyNeverEscAndLetters) {
  const std::string cases[] = {
      "\x1b[15~",          // F5
      "\x1bOP",            // F1
      "\x1b[H",            // Home
      "\x1b[1~",           // Home, another terminal
      "\x1b[3~",           // Delete
      "\x1b[5;3~",         // Page Up with Alt
      "\x1b[[A",           // F1 on the Linux console
      "\x1b[M #!",         // X10 mouse press
      "\x1b[<0;12;7M",     // SGR mouse press
      "\x1b[<0;12;7m",     // SGR mouse release
      "\x1b[200~",         // bracketed paste start
      "\x1b[201~",         // bracketed paste end
      "\x1b[?1;2c",        // a terminal's answer to an attribute query
      "\x1b[<1A",          // private marker: not an arrow
      "\x1bx",             // Alt-x
      "\x1b\x7f",          // Alt-Backspace
      "\xc3\xa9",          // U+00E9
      "\xe2\x82\xac",      // U+20AC
      "\xf0\x9f\x98\x80",  // U+1F600
  };
  for (const auto& bytes : cases)
    EXPECT_EQ(DecodeKeys(bytes), Keys{keys::kOther}) << Show(bytes);
}

TEST(DecodeKeys, KeysInARowKeepTheirOrder) {
  EXPECT_EQ(DecodeKeys("ab\x1b[Ac\x1b[15~\x7f\r"),
            (Keys{'a', 'b', keys::kUp, 'c', keys::kOther, keys::kBackspace,
                  keys::kEnter}));
  EXPECT_EQ(DecodeKeys("\x1b\x1b[B"), (Keys{keys::kEsc, keys::kDown}));
  EXPECT_EQ(DecodeKeys("\x1b\r"), (Keys{keys::kEsc, keys::kEnter}));
  EXPECT_EQ(DecodeKeys("\x1b\x1b"), (Keys{keys::kEsc, keys::kEsc}));
}

TEST(DecodeKeys, BrokenBytesAreKeysOfTheirOwn) {
  const struct {
    std::string bytes;
    Keys keys;
  } cases[] = {
      {"\xff", Chars("\xff")},
      {"\x80", Chars("\x80")},
      {"\xc0\xaf", Chars("\xc0\xaf")},          // overlong
      {"\xed\xa0\x80", Chars("\xed\xa0\x80")},  // surrogate
      {"\xc3"
       "a",
       Chars("\xc3"
             "a")},                     // lead without its tail
      {"\xe2\x82", Chars("\xe2\x82")},  // cut off at the end
      {"\x1b[", {keys::kOther}},        // sequence cut off at the end
      {"\x1b[12", {keys::kOther}},
      {"\x1b[1\r", {keys::kOther, keys::kEnter}},  // control byte ends it
      {"\x1b[M#", {keys::kOther}},                 // short mouse report
  };
  for (const auto& c : cases)
    EXPECT_EQ(DecodeKeys(c.bytes), c.keys) << Show(c.bytes);
}

TEST(DecodeKeys, AnEndlessSequenceIsCutAndHeldToABound) {
  const Keys keys = DecodeKeys("\x1b[" + std::string(1000, '1') + "A");
  ASSERT_FALSE(keys.empty());
  EXPECT_EQ(keys.front(), keys::kOther);
  EXPECT_LT(keys.size(), 1000u);
}

TEST(KeyDecoder, SequenceInPiecesWaitsForItsEnd) {
  KeyDecoder d;
  d.Feed("\x1b");
  EXPECT_TRUE(d.pending_lone_esc());
  EXPECT_FALSE(d.has_key());
  d.Feed("[");
  EXPECT_TRUE(d.pending());
  EXPECT_FALSE(d.pending_lone_esc());
  d.Feed("1;5");
  EXPECT_FALSE(d.has_key());
  d.Feed("Bx");
  EXPECT_EQ(d.Next(), keys::kDown);
  EXPECT_EQ(d.Next(), 'x');
  EXPECT_EQ(d.Next(), std::nullopt);
  EXPECT_FALSE(d.pending());
}

TEST(KeyDecoder, PauseAfterLoneEscMakesItEsc) {
  KeyDecoder d;
  d.Feed("a\x1b");
  EXPECT_EQ(d.Next(), 'a');
  EXPECT_FALSE(d.has_key());
  d.Finish();
  EXPECT_EQ(d.Next(), keys::kEsc);
  EXPECT_FALSE(d.pending());
  d.Feed("\xe2\x82");
  EXPECT_TRUE(d.pending());
  d.Feed("\xac");
  EXPECT_EQ(d.Next(), keys::kOther);
}

}  // namespace
}  // namespace vexo
