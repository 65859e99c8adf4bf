#include "core/stops.h"

#include <cstdio>

namespace vexo {

std::string FatalStopLine(const FatalStop& stop) {
  char address[16];
  std::snprintf(address, sizeof address, "%04X:%04X",
                static_cast<unsigned>(stop.unit),
                static_cast<unsigned>(stop.op));
  std::string line(stop.failure.Description());
  line += " in line 0 of module VEXO     at address ";
  line += address;
  return line;
}

}  // namespace vexo
