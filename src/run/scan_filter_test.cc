#include "run/scan_filter.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace vexo::scan {
namespace {

// A buffer full of near-marks: the marks and the logon line's start in
// either case, pieces of them, line ends, colour codes and blanks, so that
// every step of the filter is taken often.
std::string NearMarks(std::mt19937& random, std::size_t size) {
  static constexpr std::string_view kPieces[] = {
      "NUMBER: ",  "number: ",  "Number:",     "umber: ",     "(KEYBOARD)",
      "(keyboard", "KEYBOARD)", "LOGON NODE ", "Logon node ", "logon  node ",
      "n n",       "o n n",     "\r\n",        "\r",          "\n",
      "^3",        " ",         "x",           ":",           ")",
      "(",         "N",         "r",           "d",           "o",
      "l"};
  std::string text;
  while (text.size() < size) text += kPieces[random() % std::size(kPieces)];
  text.resize(size);
  return text;
}

// Every processor's kernels find the same telling bytes, with the same
// line ends before them, and the same line ends, as the filter a byte at
// a time does.
TEST(ScanFilter, EveryWidthFindsWhatTheByteAtATimeFilterFinds) {
  const Kernels& bytes = ByteKernels();
  const Kernels* const widths[] = {&ChooseKernels(false), &ChooseKernels(true)};
  std::mt19937 random(19990318);
  std::size_t candidates = 0;
  for (int n = 0; n < 200; ++n) {
    // The kernels read 128 bytes below `lo` and 64 above `hi`.
    const std::string text = NearMarks(random, 128 + 64 + 1 + random() % 3000);
    const char* p = text.data();
    const std::size_t lo = 128 + random() % 64;
    const std::size_t top = text.size() - 64;
    for (Sought sought :
         {Sought::kEveryMark, Sought::kHitsAndLogons, Sought::kLogons}) {
      for (const Kernels* width : widths) {
        for (std::size_t hi = top; hi > lo;) {
          EndsBefore want{}, got{};
          const std::size_t k = bytes.last_candidate(p, lo, hi, sought, want);
          ASSERT_EQ(width->last_candidate(p, lo, hi, sought, got), k)
              << "buffer " << n << ", below " << hi;
          if (k == kNpos) break;
          EXPECT_EQ(got.below[0], want.below[0])
              << "buffer " << n << " at " << k;
          EXPECT_EQ(got.below[1], want.below[1])
              << "buffer " << n << " at " << k;
          ++candidates;
          hi = k;
        }
        for (std::size_t hi = top; hi > lo;) {
          const std::size_t end = bytes.last_line_end(p, lo, hi);
          ASSERT_EQ(width->last_line_end(p, lo, hi), end)
              << "buffer " << n << ", below " << hi;
          if (end == kNpos) break;
          hi = end;
        }
      }
    }
  }
  EXPECT_GT(candidates, 10000u);
}

}  // namespace
}  // namespace vexo::scan
