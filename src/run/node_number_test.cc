#include "run/node_number.h"

#include <gtest/gtest.h>

namespace vexo {
namespace {

TEST(NodeNumber, DigitsWithBlanksOrTabsAtEitherEndAtMost) {
  const struct {
    std::string text;
    bool number;
    std::string digits;
  } cases[] = {
      {"1", true, "1"},   {" 12 ", true, "12"}, {"\t3\t", true, "3"},
      {"007", true, "7"}, {"0", true, ""},      {" \t00 ", true, ""},
      {"", false, ""},    {"   ", false, ""},   {"\t", false, ""},
      {"1 2", false, ""}, {"1\t2", false, ""},  {"JOHN SMITH", false, ""},
      {"-1", false, ""},  {"1a", false, ""},    {"\xb9", false, ""},
  };
  for (const auto& c : cases) {
    const NodeNumber node(c.text);
    EXPECT_EQ(node.IsNumber(), c.number) << '"' << c.text << '"';
    EXPECT_EQ(node.digits(), c.digits) << '"' << c.text << '"';
    EXPECT_EQ(node.text(), c.text);
  }
}

}  // namespace
}  // namespace vexo
