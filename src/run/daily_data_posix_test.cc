// The daily data file on a POSIX host, where a file open in one process
// can be replaced under it.
#include "run/daily_data.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/board_session.h"

namespace vexo {
namespace {

using support::CrLf;

// A node that opened the file before the rewrite goes on reading the old
// one whole: the new file takes its name, it is not written into.
TEST(DailyData, ANodeThatOpenedTheFileBeforeGoesOnReadingTheOldOne) {
  support::BoardSession<> board(support::kCallEvening);
  board.dir.Write("CFG/VEXO.DDF", CrLf({"03-17-1999"}));
  auto other_node = board.files.OpenText("CFG\\VEXO.DDF");
  ASSERT_TRUE(other_node);
  WriteDailyData(board.files, "CFG\\VEXO.DDF", board.clock, Unit::DailyData);
  EXPECT_EQ(*other_node->ReadLine(), "03-17-1999");
  EXPECT_EQ(board.dir.Read("CFG/VEXO.DDF"), CrLf({"03-18-1999"}));
  EXPECT_EQ(board.dir.List("CFG"), std::vector<std::string>{"VEXO.DDF"});
}

}  // namespace
}  // namespace vexo
