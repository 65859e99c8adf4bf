#include "run/tokens.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vexo {
namespace {

// The token table of the display file, with fixed values.
std::vector<Token> Tokens(std::string caller, std::string node = "2") {
  return {
      {"#DATE#", [] { return std::string("03-07-1994"); }},
      {"#TIME#", [] { return std::string("10:15:30"); }},
      {"#NODE#", [node] { return node; }},
      {"#CALLER#", [caller] { return caller; }},
      {"#NUMBER#", [] { return std::string("604-555-1234"); }},
      {"#AUTOPWD#", [] { return std::string("SECRET"); },
       /*template_only=*/true},
      {"#ACC_PHONE#", [] { return std::string("604-555-9999"); }},
  };
}

TEST(WithoutLeadingBlanks, RemovesBlanksOnly) {
  EXPECT_EQ(WithoutLeadingBlanks("   a b "), "a b ");
  EXPECT_EQ(WithoutLeadingBlanks("\t a"), "\t a");
  EXPECT_EQ(WithoutLeadingBlanks("    "), "");
}

TEST(ScanTokens, ReplacesTokensInAnyCase) {
  const struct {
    std::string_view line, caller, expected;
  } cases[] = {
      {"Hello #CALLER#!", "JOHN", "Hello JOHN!"},
      {"on #date# at #Time#", "JOHN", "on 03-07-1994 at 10:15:30"},
      {"#NODE##NUMBER##AUTOPWD##ACC_PHONE#", "JOHN",
       "2604-555-1234SECRET604-555-9999"},
      {"#DATE without its end", "JOHN", "#DATE without its end"},
      {"# #x# ##", "JOHN", "# #x# ##"},
      {"", "JOHN", ""},
      {"#CALLER#", "", ""},
      // n is 17: after a 20-character name "#NUMBER#" starts at 22.
      {"#CALLER# #NUMBER#", "ABCDEFGHIJKLMNOPQRST",
       "ABCDEFGHIJKLMNOPQRST #NUMBER#"},
      {"#CALLER# #NUMBER#", "ABCDEF", "ABCDEF 604-555-1234"},
      // A token inside an inserted value, starting within 1 to n.
      {"#CALLER# and more text", "ab#DATE#", "ab03-07-1994 and more text"},
      {"#CALLER#", "abcdefgh#DATE#", "abcdefgh#DATE#"},
      // A token earlier in the table is not tested again at the same
      // position, a later one is.
      {"#NUMBER#", "x", "604-555-1234"},
      {"#CALLER#", "#DATE#", "#DATE#"},
      {"#CALLER#", "#NUMBER#", "604-555-1234"},
  };
  for (const auto& c : cases) {
    auto tokens = Tokens(std::string(c.caller));
    EXPECT_EQ(ScanTokens(c.line, tokens), c.expected)
        << "line \"" << c.line << "\" caller \"" << c.caller << "\"";
  }
}

TEST(ScanTokens, ThePasswordComesOnlyFromTheTemplate) {
  const struct {
    std::string_view line, caller, node, expected;
  } cases[] = {
      {"Sorry #CALLER#, goodbye", "#AUTOPWD#", "2", "Sorry #AUTOPWD#, goodbye"},
      {"#CALLER# and more text", "a#autopwd#", "2", "a#autopwd# and more text"},
      // A value that begins a token the template completes.
      {"#NODE#PWD#", "JOHN", "#AUTO", "#AUTOPWD#"},
      // The template's own token, also right after an inserted value.
      {"#CALLER##AUTOPWD#", "JOHN", "2", "JOHNSECRET"},
      {"#CALLER##AUTOPWD#", "#DATE#", "2", "#DATE#SECRET"},
  };
  for (const auto& c : cases) {
    auto tokens = Tokens(std::string(c.caller), std::string(c.node));
    EXPECT_EQ(ScanTokens(c.line, tokens), c.expected) << "caller " << c.caller;
  }
}

TEST(ScanTokens, AValueCanCompleteATokenAtTheSamePosition) {
  // "#NODE#" becomes "#CA", which with "LLER#" after it is "#CALLER#",
  // tested next at the same position.
  auto tokens = Tokens("JOHN", "#CA");
  EXPECT_EQ(ScanTokens("#NODE#LLER#", tokens), "JOHN");
}

TEST(ScanTokens, AsksForAValueAtEachReplacement) {
  int reads = 0;
  const Token tokens[] = {
      {"#TIME#", [&reads] { return std::to_string(++reads); }}};
  EXPECT_EQ(ScanTokens("#TIME# #time#", tokens), "1 2");
}

TEST(ScanTokens, KeepsNulAndHighBytes) {
  const std::string line("a\0#NODE#\xff", 9);
  auto tokens = Tokens("JOHN");
  EXPECT_EQ(ScanTokens(line, tokens), std::string("a\0"
                                                  "2\xff",
                                                  4));
}

TEST(ScanTokens, ALineFullOfTokensStopsAtItsOwnLength) {
  std::string line;
  for (int i = 0; i < 682; ++i) line += "#node#";
  // Short values: every token starts within the first 4092 positions.
  std::string expected;
  for (int i = 0; i < 682; ++i) expected += "xy";
  auto short_node = Tokens("JOHN", "xy");
  EXPECT_EQ(ScanTokens(line, short_node), expected);
  // A value as long as a line pushes the other tokens beyond n.
  auto long_node = Tokens("JOHN", std::string(4096, 'x'));
  std::string out = ScanTokens(line, long_node);
  EXPECT_EQ(out.size(), 4096u + 681u * 6u);
  EXPECT_EQ(out.find('#'), 4096u);
}

}  // namespace
}  // namespace vexo
