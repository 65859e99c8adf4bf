#include "run/number_lists.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "doubles/map_environment.h"
#include "support/fatal_stop.h"
#include "support/temp_dir.h"

namespace vexo {
namespace {

using support::CrLf;
using support::TempDir;

TEST(ListIntegerValue, ReadsSignFractionAndSkipsBlanks) {
  const struct {
    std::string_view text;
    int value;
  } cases[] = {
      {"929", 929},
      {"005", 5},
      {"ABC", 0},
      {" 9 ", 9},
      {"9 3", 93},
      {"-12", -12},
      {"+12", 12},
      {"- 5", -5},
      {"1.5", 2},
      {"2.5", 2},
      {"0.5", 0},
      {".51", 1},
      {"-.5", 0},
      {"1-2", 1},
      {"--1", 0},
      {"1.2", 1},
      {"1.9", 2},
      {"", 0},
      {"12A", 12},
      {"1E2", 1},
      {"   ", 0},
      {"\0"
       "12",
       0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ListIntegerValue(c.text), c.value) << "text \"" << c.text << "\"";
  }
}

TEST(ExchangeText, FillsShortTextsToThreeCharacters) {
  const struct {
    int exchange;
    std::string_view text;
  } cases[] = {{7, "007"}, {42, "042"}, {930, "930"},
               {0, "000"}, {-5, "0-5"}, {-12, "-12"}};
  for (const auto& c : cases) {
    EXPECT_EQ(ExchangeText(c.exchange), c.text) << "exchange " << c.exchange;
  }
}

TEST(OutOfAreaEntryMatches, RangesAndWholeEntries) {
  const struct {
    std::string_view entry, exchange;
    bool matches;
  } cases[] = {
      {"929-935", "930", true},
      {"929-935", "929", true},
      {"929-935", "935", true},
      {"929-935", "936", false},
      {"935-929", "930", false},
      {"005-012", "007", true},
      {"005-012", "7", false},
      {"929", "929", true},
      {"929", "930", false},
      {"929 ", "929", false},
      {"ABC-DEF", "000", true},
      {"ABC-DEF", "", false},
      {"", "", true},
      {"929-935", "", false},
      {"929x935", "931", true},
      {"-05-005", "0-5", true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(OutOfAreaEntryMatches(c.entry, c.exchange), c.matches)
        << "entry \"" << c.entry << "\" exchange \"" << c.exchange << "\"";
  }
}

class ReadListTest : public ::testing::Test {
 protected:
  // Reads LIST.OOA holding `bytes`; every entry seen is kept, "MATCH"
  // matches.
  bool Read(std::string_view bytes) {
    dir_.Write("LIST.OOA", bytes);
    seen_.clear();
    return ReadList(files_, "LIST.OOA", Unit::OutOfAreaList,
                    [this](std::string_view entry) {
                      seen_.emplace_back(entry);
                      return entry == "MATCH";
                    });
  }

  TempDir dir_;
  MapEnvironment env_;
  HostFileSystem files_{env_, dir_.path()};
  std::vector<std::string> seen_;
};

TEST_F(ReadListTest, CommentsTerminatorAndEntries) {
  using Seen = std::vector<std::string>;
  const struct {
    std::string name, bytes;
    bool matched;
    Seen seen;
  } cases[] = {
      {"empty file", "", false, {}},
      {"entries with blanks",
       CrLf({"  a", "b  ", "   "}),
       false,
       {"a", "b  ", ""}},
      {"comments skipped",
       CrLf({"; note", "  ;x", "a", ";y", "MATCH", "c"}),
       true,
       {"a", "MATCH"}},
      {"terminator in lower case",
       CrLf({"a", " end_of_list", "MATCH"}),
       false,
       {"a"}},
      {"terminator with a blank is an entry",
       CrLf({"END_OF_LIST ", "MATCH"}),
       true,
       {"END_OF_LIST ", "MATCH"}},
      {"last lines are comments", CrLf({"a", "; one", "; two"}), false, {"a"}},
      {"only comments", CrLf({";", ";"}), false, {}},
      {"LF line ends and no final line end",
       "a\n;c\nMATCH",
       true,
       {"a", "MATCH"}},
      {"NUL bytes are entry bytes",
       std::string("a\0b\r\n", 5),
       false,
       {std::string("a\0b", 3)}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Read(c.bytes), c.matched) << c.name;
    EXPECT_EQ(seen_, c.seen) << c.name;
  }
}

TEST_F(ReadListTest, AMissingListIsAFatalStop) {
  const auto stop = support::StopOf([&] {
    (void)ReadList(files_, "NONE.IGN", Unit::IgnoreList,
                   [](std::string_view) { return false; });
  });
  ASSERT_TRUE(stop) << "no fatal stop";
  EXPECT_EQ(stop->failure.Description(), "File not found");
  EXPECT_EQ(stop->unit, Unit::IgnoreList);
  EXPECT_EQ(stop->op, Op::Open);
}

TEST_F(ReadListTest, AVeryLongLineIsOneEntryCut) {
  std::string bytes(1 << 20, '9');
  bytes += "\r\nMATCH\r\n";
  EXPECT_TRUE(Read(bytes));
  ASSERT_EQ(seen_.size(), 2u);
  EXPECT_EQ(seen_[0].size(), kMaxLineBytes);
}

}  // namespace
}  // namespace vexo
