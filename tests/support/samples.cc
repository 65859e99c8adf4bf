#include "support/samples.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string_view>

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

namespace {

// Whether `text` at `at` holds digits where `shape` has a '9' and the
// shape's other bytes as they stand.
bool Fits(const std::string& text, std::size_t at, std::string_view shape) {
  if (text.size() - at < shape.size()) return false;
  for (std::size_t i = 0; i < shape.size(); ++i) {
    const char c = text[at + i];
    if (shape[i] == '9' ? c < '0' || c > '9' : c != shape[i]) return false;
  }
  return true;
}

}  // namespace

// By hand, not with <regex>: GCC 12 warns falsely inside it in the
// sanitizer build, which takes warnings for errors.
std::string WithoutTimes(const std::string& text) {
  constexpr std::string_view kTime = "99:99:99", kDate = "99-99-9999";
  std::string out;
  out.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    if (Fits(text, at, kTime)) {
      out += "hh:mm:ss";
      at += kTime.size();
    } else if (Fits(text, at, kDate)) {
      out += "mm-dd-yyyy";
      at += kDate.size();
    } else {
      out += text[at++];
    }
  }
  return out;
}

}  // namespace vexo::support
