// tests/process_test.h: the built program started as hosts start it when
// something is amiss, in a temporary copy of the example board, for the
// tests of every host and those of one.
#pragma once
#include <filesystem>
#include <initializer_list>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "binary_test.h"
#include "gtest/gtest.h"
#include "support/process.h"
#include "support/samples.h"
#include "support/temp_dir.h"

namespace vexo {

using support::CrLf;

inline constexpr std::string_view kLogPrefix = "21:05:07 | 03-18-1999 [VEXO]: ";

// The activity log lines of `messages`, written at kEvening; "" is the
// empty line that ends a block.
inline std::string LogLines(std::initializer_list<std::string_view> messages) {
  std::string out;
  for (std::string_view message : messages) {
    if (!message.empty()) out += kLogPrefix;
    out += std::string(message) + "\r\n";
  }
  return out;
}

inline const std::string kMissingConfigBlock = LogLines(
    {"Vexo v4.10 - Logfile Opened", "Error when opening configuration file",
     "Exit to DOS", "Vexo v4.10 - Logfile Closed", ""});

inline std::size_t Count(const std::string& text, std::string_view what) {
  std::size_t n = 0;
  for (auto at = text.find(what); at != std::string::npos;
       at = text.find(what, at + what.size())) {
    ++n;
  }
  return n;
}

class ProcessTest : public ::testing::Test, public ExampleBoard {
 protected:
  // The daily data file, written as a sysop would before the first run.
  void Init() { ASSERT_EQ(Vexo({"/INIT"}, "RG/VEXO/NODE1").exit_status, 0); }
  std::string Log() const { return board_.Read("RG/VEXO/NODE1/VEXO.LOG"); }
};

}  // namespace vexo
