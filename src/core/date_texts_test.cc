#include "core/date_texts.h"

#include "gtest/gtest.h"

namespace vexo {
namespace {

TEST(LogTime, SecondsRoundToTheNearest) {
  const struct {
    LocalTime t;
    std::string_view shown;
  } cases[] = {
      {{1999, 3, 18, 23, 7, 5, 50}, "23:07:06"},
      {{1999, 3, 18, 23, 7, 5, 49}, "23:07:05"},
      {{1999, 3, 18, 23, 7, 59, 50}, "23:08:00"},
      {{1999, 3, 18, 9, 59, 59, 99}, "10:00:00"},
      {{1999, 3, 18, 0, 0, 0, 0}, "00:00:00"},
  };
  for (const auto& c : cases) EXPECT_EQ(LogTime(c.t), c.shown) << c.shown;
}

}  // namespace
}  // namespace vexo
