// src/run/number_lists.h: the sysop's out-of-area list (.OOA) and ignore
// list (.IGN), and how their entries match.
#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "core/session.h"
#include "core/stops.h"

namespace vexo {

// The integer value of a range end such as "929": the characters as a
// decimal number with an optional sign and fraction, blanks ignored
// wherever they stand, reading stopped at the first character that cannot
// go on with the number; no number gives 0. A fraction goes to the nearest
// integer, a value exactly halfway to the even one.
int ListIntegerValue(std::string_view text);

// An exchange number as the board writes it: decimal, and a text of one or
// two characters filled to three with "0" in front (7 gives "007", -5
// gives "0-5").
std::string ExchangeText(int exchange);

// Whether an out-of-area list entry holds the door exchange: a 7-character
// entry is the range from characters 1-3 to characters 5-7, any other
// entry the exchange itself, compared whole.
bool OutOfAreaEntryMatches(std::string_view entry,
                           std::string_view door_exchange);

// Reads the list `dos_name` from its first line until `matches` accepts an
// entry (true), the "END_OF_LIST" line (any letter case) or the end of the
// file (false). Leading blanks are removed from every line; lines that then
// begin with ";" are comments, also as the last lines of the file. Throws
// FatalStop for `unit` when the list cannot be opened or read.
bool ReadList(const FileSystem& files, std::string_view dos_name, Unit unit,
              const std::function<bool(std::string_view)>& matches);

}  // namespace vexo
