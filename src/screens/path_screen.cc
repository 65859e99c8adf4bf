#include "screens/path_screen.h"

#include <string_view>

#include "console/blocks.h"

namespace vexo {
namespace {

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

void DrawLine(Console& console, std::size_t field) {
  DrawFieldLine(console, kPathFields[field]);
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
    {'1', 5, kValueColumn, 3, ConfigString::AreaCode, "   Your Area Code ",
     "] (British Columbia is `604')"},
    {'2', 7, kValueColumn, 45, ConfigString::SysopLogPath, "     RG Sysop Log ",
     "]"},
    {'3', 8, kValueColumn, 45, ConfigString::MainPath, "    Renegade Main ",
     "]"},
    {'4', 9, kValueColumn, 45, ConfigString::MiscPath, "    Renegade Misc ",
     "]"},
    {'5', 10, kValueColumn, 45, ConfigString::MenuPath, "    Renegade Menu ",
     "]"},
    {'6', 11, kValueColumn, 45, ConfigString::DropFilePath,
     "        Drop File ", "]"},
    {'7', 12, kValueColumn, 45, ConfigString::CbvPath, "              CBV ",
     "]"},
    {'8', 14, kValueColumn, 8, ConfigString::MessageInputName,
     "    Message Input ", ".MSG] (eg. TARNWEB)"},
    {'9', 15, kValueColumn, 8, ConfigString::MessageOutputName,
     "   Message Output ", ".ASC] (eg. TARNWEB)"},
    {'A', 16, kValueColumn, 8, ConfigString::OutputMenuName,
     "      Output Menu ", ".MNU] (eg. TARNWEB)"},
    {'B', 17, kValueColumn, 8, ConfigString::MainMenuName, "     RG Main Menu ",
     ".MNU] (eg. MAIN)"},
    {'C', 18, kValueColumn, 8, ConfigString::IgnoreListName,
     "      Ignore List ", ".IGN] (eg. TARNWEB)"},
    {'D', 19, kValueColumn, 8, ConfigString::OutOfAreaListName,
     " Out of Area List ", ".OOA] (eg. TARNWEB)"},
    {'E', 20, kValueColumn, 8, ConfigString::CbvBatchName, "        CBV Batch ",
     ".BAT] (eg. CALLBACK)"},
}};

void RunPathScreen(Console& console, ConfigRecord& record, bool& changes_made) {
  const DrawScreen draw = [&] {
    Draw(console);
    ShowFieldValues(console, record, kPathFields);
  };
  draw();
  RunFieldKeys(console, record, changes_made, kPathFields, draw);
}

}  // namespace vexo
