#include "console/blocks.h"

#include <cmath>
#include <string>

namespace vexo {

Key KeyWait(Console& console) { return console.WaitKey(); }

int CentredColumn(std::size_t length) {
  // nearbyint rounds halfway cases to even in the default rounding mode.
  return static_cast<int>(
      std::nearbyint(41.0 - static_cast<double>(length) / 2.0));
}

void WriteCentred(Console& console, int row, std::string_view text) {
  console.MoveCursor(row, CentredColumn(text.size()));
  console.Write(text);
}

namespace {

// One row of a frame: `left`, `inner` times `fill`, `right`.
std::string FrameRow(char left, std::size_t inner, char fill, char right) {
  std::string row(inner + 2, fill);
  row.front() = left;
  row.back() = right;
  return row;
}

}  // namespace

void DrawFramedBox(Console& console, int top, int left, int bottom, int right) {
  const std::size_t inner = static_cast<std::size_t>(right - left + 1 - 2);
  console.MoveCursor(top, left);
  console.Write(FrameRow('\xC9', inner, '\xCD', '\xBB'));
  const std::string side = FrameRow('\xBA', inner, ' ', '\xBA');
  for (int r = top + 1; r <= bottom - 1; ++r) {
    console.MoveCursor(r, left);
    console.Write(side);
  }
  console.MoveCursor(bottom, left);
  console.Write(FrameRow('\xC8', inner, '\xCD', '\xBC'));
}

void DrawFrame(Console& console, const Frame& frame) {
  console.SetColours(kLightBlue, kBlack);
  DrawFramedBox(console, frame.top, frame.left, frame.bottom, frame.right);
  if (frame.title.empty() && frame.footer.empty()) return;
  console.SetColours(kYellow, kRed);
  if (!frame.title.empty()) WriteCentred(console, frame.top, frame.title);
  if (!frame.footer.empty()) WriteCentred(console, frame.bottom, frame.footer);
}

void DrawFramedScreen(Console& console, const Frame& frame) {
  console.ClearScreen();
  DrawFrame(console, frame);
}

void InvalidKeyTone(Console& console) { console.Tone(370, 1); }

}  // namespace vexo
