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

// The only answer to a refused key: 370 Hz for one timer tick.
void InvalidKeyTone(Console& console);

}  // namespace vexo
