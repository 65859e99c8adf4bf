// src/console/blocks.h: drawing blocks built on Console.
#pragma once
#include <cstddef>
#include <string_view>

#include "console/console.h"

namespace vexo {

// The next key; waits for it (throws KeyboardClosed when none can come).
Key KeyWait(Console& console);

// Column (1-80) where a text of `length` characters starts when centred:
// 41 - length/2, a halfway value going to the even column.
int CentredColumn(std::size_t length);

// Writes `text` centred on `row` in the current colours, no line end.
void WriteCentred(Console& console, int row, std::string_view text);

// Double-line frame, blank inside. Sets no colour; callers do.
void DrawFramedBox(Console& console, int top, int left, int bottom, int right);

// A framed box and the texts that stand on its edges.
struct Frame {
  int top, left, bottom, right;
  std::string_view title = {};   // centred on the top row; empty for none
  std::string_view footer = {};  // centred on the bottom row; empty for none
};

// The box in light blue on black, then the title and the footer centred in
// yellow on red over its edges, as every framed screen has them. Leaves
// yellow on red set when there is a title or a footer, else light blue on
// black.
void DrawFrame(Console& console, const Frame& frame);

// Clears the screen in the current colours, then DrawFrame.
void DrawFramedScreen(Console& console, const Frame& frame);

// The only answer to a refused key: 370 Hz for one timer tick.
void InvalidKeyTone(Console& console);

}  // namespace vexo
