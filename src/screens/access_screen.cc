#include "screens/access_screen.h"

#include <string_view>

#include "console/blocks.h"

namespace vexo {
namespace {

constexpr int kLineColumn = 13;

constexpr Frame kFrame{.top = 7,
                       .left = 10,
                       .bottom = 14,
                       .right = 70,
                       .title = " System ACS / Password ",
                       .footer = " ESC to return to main menu "};

struct FieldText {
  std::string_view label, suffix;
};

// Labels and suffixes of kAccessFields, in the same order. The fourth label
// is shorter so that its wider field ends in column 63 like "1" and "3".
constexpr FieldText kTexts[] = {
    {"               New User Access Level ", "]"},
    {" Validated Access Subscription Level ", "] (A-Z)"},
    {"            Auto-Validation Password ", "]"},
    {" CBV Batch Command line ", "]"},
};
static_assert(std::size(kTexts) == 4);

void Draw(Console& console) {
  DrawFramedScreen(console, kFrame);
  for (std::size_t i = 0; i < kAccessFields.size(); ++i) {
    const Field& f = kAccessFields[i];
    DrawFieldLine(console, f.row, kLineColumn, f.key, kTexts[i].label, f.width,
                  kTexts[i].suffix);
  }
}

}  // namespace

const std::array<Field, 4> kAccessFields = {{
    {'1', 9, 54, 10, 15},
    {'2', 10, 54, 1, 16},
    {'3', 11, 54, 10, 17, /*masked=*/true},
    {'4', 12, 41, 23, 18},
}};

void RunAccessScreen(Console& console, ConfigRecord& record,
                     bool& changes_made) {
  Draw(console);
  ShowFieldValues(console, record, kAccessFields);
  RunFieldKeys(console, record, changes_made, kAccessFields);
}

}  // namespace vexo
