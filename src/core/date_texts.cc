#include "core/date_texts.h"

#include <cstdio>

namespace vexo {

std::string LogTime(const LocalTime& t) {
  int second = t.second + (t.hundredths >= 50 ? 1 : 0);
  int minute = t.minute + second / 60;
  int hour = t.hour + minute / 60;
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", hour % 100, minute % 60,
                second % 60);
  return text;
}

std::string LogDate(const LocalTime& t) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d-%02d-%04d", t.month % 100, t.day % 100,
                t.year % 10000);
  return text;
}

}  // namespace vexo
