#include "core/banner.h"

namespace vexo {

void WriteBanner(Console& console) {
  for (std::string_view line : kBanner) console.WriteLine(line);
}

}  // namespace vexo
