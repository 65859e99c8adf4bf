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

// ESC and then `rest`, kept apart so that a hex escape cannot swallow a
// digit that follows.
std::string EscThen(std::string_view rest) {
  return "\x1b" + std::string(rest);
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
      {"\x0c", keys::kRedraw},  // Ctrl-L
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

TEST(DecodeKeys, EscBeforeAnythingButABracketOrOIsEscThenThatKey) {
  const struct {
    std::string bytes;
    Keys keys;
  } cases[] = {
      {EscThen("2"), {keys::kEsc, '2'}},  // leaving a screen, then "2"
      {EscThen("x"), {keys::kEsc, 'x'}},  // what Alt-x sends: no Alt keys
      {EscThen("o"), {keys::kEsc, 'o'}},
      {EscThen("\x7f"), {keys::kEsc, keys::kBackspace}},
      {EscThen("\x0c"), {keys::kEsc, keys::kRedraw}},
      {EscThen("\xc3\xa9"), {keys::kEsc, keys::kOther}},
      {EscThen("1\x1b[A"), {keys::kEsc, '1', keys::kUp}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(DecodeKeys(c.bytes), c.keys) << Show(c.bytes);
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
  using Held = KeyDecoder::Held;
  KeyDecoder d;
  d.Feed("\x1b");
  EXPECT_EQ(d.held(), Held::kLoneEsc);
  EXPECT_FALSE(d.has_key());
  d.Feed("[");
  EXPECT_EQ(d.held(), Held::kSequence);
  d.Feed("1;5");
  EXPECT_FALSE(d.has_key());
  EXPECT_EQ(d.held(), Held::kSequence);
  d.Feed("Bx");
  EXPECT_EQ(d.Next(), keys::kDown);
  EXPECT_EQ(d.Next(), 'x');
  EXPECT_EQ(d.Next(), std::nullopt);
  EXPECT_EQ(d.held(), Held::kNothing);
  d.Feed("\x1bO");
  EXPECT_EQ(d.held(), Held::kSequence);
  d.Feed("A");
  EXPECT_EQ(d.Next(), keys::kUp);
}

TEST(KeyDecoder, PauseAfterLoneEscMakesItEsc) {
  using Held = KeyDecoder::Held;
  KeyDecoder d;
  d.Feed("a\x1b");
  EXPECT_EQ(d.Next(), 'a');
  EXPECT_FALSE(d.has_key());
  d.Finish();
  EXPECT_EQ(d.Next(), keys::kEsc);
  EXPECT_EQ(d.held(), Held::kNothing);
  d.Feed("\xe2\x82");
  EXPECT_EQ(d.held(), Held::kCharacter);
  d.Feed("\xac");
  EXPECT_EQ(d.Next(), keys::kOther);
}

TEST(KeyDecoder, KeyAfterALoneEscEndsItsWaitAtOnce) {
  KeyDecoder d;
  d.Feed("\x1b");
  d.Feed("3");
  EXPECT_EQ(d.Next(), keys::kEsc);
  EXPECT_EQ(d.Next(), '3');
  EXPECT_EQ(d.held(), KeyDecoder::Held::kNothing);
}

}  // namespace
}  // namespace vexo
