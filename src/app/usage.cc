#include "app/usage.h"

#include <initializer_list>
#include <string_view>

#include "console/blocks.h"
#include "core/banner.h"

namespace vexo {
namespace {

// A piece of a usage row; colour -1 keeps the colour last set.
struct Piece {
  int colour;
  std::string_view text;
};

struct UsageRow {
  int row;
  std::initializer_list<Piece> pieces;
};

const UsageRow kUsageRows[] = {
    {7,
     {{kLightGrey, "Usage: "}, {kYellow, "VEXO "}, {kLightCyan, "<option>"}}},
    {8, {{kLightGrey, "Option:"}}},
    {9,
     {{kYellow, "     VEXO "},
      {kLightCyan, "/INIT            "},
      {kLightGrey, "- Use this if this is your first time run."}}},
    {10,
     {{kYellow, "     VEXO "},
      {kLightCyan, "/CONFIG          "},
      {kLightGrey, "- This will put you into VEXO Configuration Menu."}}},
    {11,
     {{kYellow, "     VEXO "},
      {kLightCyan, "/CURRENT         "},
      {kLightGrey, "- This will make VEXO to search of VEXO.CFG on a"}}},
    {12,
     {{-1,
       "                             current directory.  If not found, then "
       "VEXO"}}},
    {13, {{-1, "                             will exit to DOS."}}},
    {14,
     {{kYellow, "     VEXO "},
      {kLightCyan, "/ENV             "},
      {kLightGrey, "- This will search VEXO.CFG thru the Environment"}}},
    {15,
     {{-1,
       "                             specified in DOS SET command.  If not "
       "found,"}}},
    {16,
     {{-1,
       "                             then VEXO will exit to DOS.  The "
       "environment"}}},
    {17,
     {{-1,
       "                             command is `SET VEXOCFG=<Directory "
       "name>'."}}},
    {18,
     {{kYellow, "     VEXO "},
      {kLightCyan, "/PATH=<dir>      "},
      {kLightGrey, "- If you don't want to use /CURRENT or /ENV, then"}}},
    {19, {{-1, "                             use this one."}}},
};

// No title and no footer: the banner above names the program.
constexpr Frame kFrame{.top = 5, .left = 1, .bottom = 21, .right = 80};

}  // namespace

void ShowUsage(Console& console) {
  console.ClearScreen();
  WriteBanner(console);
  DrawFrame(console, kFrame);
  for (const UsageRow& row : kUsageRows) {
    console.MoveCursor(row.row, 3);
    for (const Piece& piece : row.pieces) {
      if (piece.colour >= 0) console.SetForeground(piece.colour);
      console.Write(piece.text);
    }
    console.WriteLine("");
  }
  console.WriteLine("");
  console.WriteLine("");
}

}  // namespace vexo
