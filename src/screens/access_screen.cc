#include "screens/access_screen.h"

#include <string_view>

#include "console/blocks.h"

namespace vexo {
namespace {

constexpr Frame kFrame{.top = 7,
                       .left = 10,
                       .bottom = 14,
                       .right = 70,
                       .title = " System ACS / Password ",
                       .footer = " ESC to return to main menu "};

void Draw(Console& console) {
  DrawFramedScreen(console, kFrame);
  for (const Field& field : kAccessFields) {
    DrawFieldLine(console, field);
  }
}

}  // namespace

// The field lines start in column 13; the fourth label is shorter so that
// its wider field ends in column 63 like "1" and "3".
const std::array<Field, 4> kAccessFields = {{
    {'1', 9, 54, 10, ConfigString::NewUserAccess,
     "               New User Access Level ", "]"},
    {'2', 10, 54, 1, ConfigString::ValidatedSubscription,
     " Validated Access Subscription Level ", "] (A-Z)",
     /*masked=*/false, /*upper_case=*/true},
    {'3', 11, 54, 10, ConfigString::AutoValidationPassword,
     "            Auto-Validation Password ", "]",
     /*masked=*/true},
    {'4', 12, 41, 23, ConfigString::CbvCommandLine, " CBV Batch Command line ",
     "]"},
}};

void RunAccessScreen(Console& console, ConfigRecord& record,
                     bool& changes_made) {
  const DrawScreen draw = [&] {
    Draw(console);
    ShowFieldValues(console, record, kAccessFields);
  };
  draw();
  RunFieldKeys(console, record, changes_made, kAccessFields, draw);
}

}  // namespace vexo
