#include "support/samples.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <regex>

#include "support/temp_dir.h"

namespace vexo::support {
namespace {

// Kept apart from the example board, which follows the set-up the README
// gives a sysop (colour codes stripped, two nodes) rather than the bytes a
// board writes by default.
constexpr std::string_view kBoard = "/tests/samples/";
constexpr std::string_view kGolden = "/tests/golden/";

}  // namespace

std::string Sample(std::string_view relative) {
  const char* source = std::getenv("VEXO_SOURCE");
  if (source == nullptr) return {};
  return ReadHostFile(std::string(source) + std::string(kBoard) +
                      std::string(relative));
}

std::string Golden(std::string_view name, const std::string& actual) {
  const char* source = std::getenv("VEXO_SOURCE");
  if (source == nullptr) return "VEXO_SOURCE is not set";
  std::string path =
      std::string(source) + std::string(kGolden) + std::string(name);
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

void ExpectGolden(std::string_view name, const std::string& actual) {
  EXPECT_EQ(actual, Golden(name, actual)) << "golden file " << name;
}

std::string WithoutTimes(const std::string& text) {
  static const std::regex kTime("[0-9]{2}:[0-9]{2}:[0-9]{2}");
  static const std::regex kDate("[0-9]{2}-[0-9]{2}-[0-9]{4}");
  return std::regex_replace(std::regex_replace(text, kTime, "hh:mm:ss"), kDate,
                            "mm-dd-yyyy");
}

}  // namespace vexo::support
