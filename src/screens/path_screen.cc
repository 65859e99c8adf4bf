#include "screens/path_screen.h"

#include <string_view>

#include "console/blocks.h"

namespace vexo {
namespace {

constexpr int kLineColumn = 4;
constexpr int kValueColumn = 26;

constexpr Frame kFrame{.top = 2,
                       .left = 2,
                       .bottom = 24,
                       .right = 78,
                       .title = " Path / Filename / Number ",
                       .footer = " ESC to return to main menu "};
constexpr std::string_view kNumberHeading = "-=\xF0 Number \xF0=-";
constexpr std::string_view kPathHeading =
    "-=\xF0 Path (e.g. C:\\VEXO\\LOGS\\) \xF0=-";
constexpr std::string_view kFileHeading = "-=\xF0 File \xF0=-";
constexpr std::string_view kHint =
    "Press the number you wish to edit.  <ENTER> to accept your entry.";

struct FieldText {
  std::string_view label, suffix;
};

// Labels and suffixes of kPathFields, in the same order.
constexpr FieldText kTexts[] = {
    {"   Your Area Code ", "] (British Columbia is `604')"},
    {"     RG Sysop Log ", "]"},
    {"    Renegade Main ", "]"},
    {"    Renegade Misc ", "]"},
    {"    Renegade Menu ", "]"},
    {"        Drop File ", "]"},
    {"              CBV ", "]"},
    {"    Message Input ", ".MSG] (eg. TARNWEB)"},
    {"   Message Output ", ".ASC] (eg. TARNWEB)"},
    {"      Output Menu ", ".MNU] (eg. TARNWEB)"},
    {"     RG Main Menu ", ".MNU] (eg. MAIN)"},
    {"      Ignore List ", ".IGN] (eg. TARNWEB)"},
    {" Out of Area List ", ".OOA] (eg. TARNWEB)"},
    {"        CBV Batch ", ".BAT] (eg. CALLBACK)"},
};
static_assert(std::size(kTexts) == 14);

void DrawLine(Console& console, std::size_t field) {
  const Field& f = kPathFields[field];
  DrawFieldLine(console, f.row, kLineColumn, f.key, kTexts[field].label,
                f.width, kTexts[field].suffix);
}

void DrawHeading(Console& console, int row, std::string_view text) {
  console.SetColours(kWhite, kBlack);
  WriteCentred(console, row, text);
}

void Draw(Console& console) {
  DrawFramedScreen(console, kFrame);
  DrawHeading(console, 4, kNumberHeading);
  DrawLine(console, 0);
  DrawHeading(console, 6, kPathHeading);
  for (std::size_t i = 1; i <= 6; ++i) DrawLine(console, i);
  DrawHeading(console, 13, kFileHeading);
  for (std::size_t i = 7; i < kPathFields.size(); ++i) DrawLine(console, i);
  // In the light grey on black that the last field line left.
  WriteCentred(console, 22, kHint);
}

}  // namespace

const std::array<Field, 14> kPathFields = {{
    {'1', 5, kValueColumn, 3, 1},
    {'2', 7, kValueColumn, 45, 2},
    {'3', 8, kValueColumn, 45, 3},
    {'4', 9, kValueColumn, 45, 4},
    {'5', 10, kValueColumn, 45, 5},
    {'6', 11, kValueColumn, 45, 6},
    {'7', 12, kValueColumn, 45, 7},
    {'8', 14, kValueColumn, 8, 8},
    {'9', 15, kValueColumn, 8, 9},
    {'A', 16, kValueColumn, 8, 10},
    {'B', 17, kValueColumn, 8, 11},
    {'C', 18, kValueColumn, 8, 12},
    {'D', 19, kValueColumn, 8, 13},
    {'E', 20, kValueColumn, 8, 14},
}};

void RunPathScreen(Console& console, ConfigRecord& record, bool& changes_made) {
  Draw(console);
  ShowFieldValues(console, record, kPathFields);
  RunFieldKeys(console, record, changes_made, kPathFields);
}

}  // namespace vexo
