#include "support/process.h"

#include <cstdlib>
#include <stdexcept>

namespace vexo::support {

std::string VexoBinary() {
  const char* bin = std::getenv("VEXO_BIN");
  if (bin == nullptr) throw std::runtime_error("VEXO_BIN is not set");
  return bin;
}

std::string SourceDir() {
  const char* dir = std::getenv("VEXO_SOURCE");
  if (dir == nullptr) throw std::runtime_error("VEXO_SOURCE is not set");
  return dir;
}

}  // namespace vexo::support
