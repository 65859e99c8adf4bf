#include "support/samples.h"

#include <cstdio>
#include <cstdlib>

#include "support/temp_dir.h"

namespace vexo::support {
namespace {

constexpr std::string_view kTestdata = "/src/run/testdata/";

}  // namespace

std::string Sample(std::string_view relative) {
  const char* source = std::getenv("VEXO_SOURCE");
  if (source == nullptr) return {};
  return ReadHostFile(std::string(source) + std::string(kTestdata) +
                      std::string(relative));
}

std::string Golden(std::string_view name, const std::string& actual) {
  const char* source = std::getenv("VEXO_SOURCE");
  if (source == nullptr) return "VEXO_SOURCE is not set";
  std::string path = std::string(source) + std::string(kTestdata) + "golden/" +
                     std::string(name);
  if (const char* update = std::getenv("VEXO_UPDATE_GOLDEN");
      update != nullptr && std::string_view(update) == "1") {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f != nullptr) {
      std::fwrite(actual.data(), 1, actual.size(), f);
      std::fclose(f);
    }
  }
  return ReadHostFile(path);
}

}  // namespace vexo::support
