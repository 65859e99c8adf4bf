#include "console/blocks.h"

#include <cmath>
#include <string>

namespace vexo {

Key KeyWait(Console& console) { return console.WaitKey(); }

int CentredColumn(std::size_t length) {
  // nearbyint rounds halfway cases to even in the default rounding mode.
  return static_cast<int>(std::nearbyint(41.0 - static_cast<double>(length) / 2.0));
}

void WriteCentred(Console& console, int row, std::string_view text) {
  console.MoveCursor(row, CentredColumn(text.size()));
  console.Write(text);
}

void DrawFramedBox(Console& console, int top, int left, int bottom, int right) {
  const std::size_t inner = static_cast<std::size_t>(right - left + 1 - 2);
  console.MoveCursor(top, left);
  console.Write("\xC9" + std::string(inner, '\xCD') + "\xBB");
  const std::string side = "\xBA" + std::string(inner, ' ') + "\xBA";
  for (int r = top + 1; r <= bottom - 1; ++r) {
    console.MoveCursor(r, left);
    console.Write(side);
  }
  console.MoveCursor(bottom, left);
  console.Write("\xC8" + std::string(inner, '\xCD') + "\xBC");
}

void InvalidKeyTone(Console& console) { console.Tone(370, 1); }

}  // namespace vexo
