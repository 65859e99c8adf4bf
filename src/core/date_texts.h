// src/core/date_texts.h: the date and time as the program writes them in
// its files: the activity log's lines, the daily data file and the display
// file's tokens.
#pragma once
#include <string>

#include "platform/clock.h"

namespace vexo {

// "HH:MM:SS": seconds rounded to the nearest whole second, hundredths of 50
// or more going up, the carry passing into minutes and hours. One reading
// of the clock gives both the time and the date, so that the two agree;
// 23:59:59.50 shows 24:00:00 beside that day's date.
std::string LogTime(const LocalTime& t);
// "MM-DD-YYYY".
std::string LogDate(const LocalTime& t);

}  // namespace vexo
