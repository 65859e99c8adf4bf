// tests/binary_test.h: the built program as the board runs it, in a
// temporary copy of the example board (node 1 of its two nodes), for the
// tests of every host and those of one.
#pragma once
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "support/process.h"
#include "support/temp_dir.h"

namespace vexo {

inline constexpr long long kEvening = 921791107;  // 03-18-1999 21:05:07

// A copy of the example board, and the environment its runs get.
struct ExampleBoard {
  ExampleBoard() {
    std::filesystem::copy(support::SourceDir() + "/examples/board",
                          board_.path(),
                          std::filesystem::copy_options::recursive);
    env_ = support::FakeClockEnv(kEvening);
    env_["VEXO_DRIVE_C"] = board_.path();
  }
  support::ProcessResult Vexo(
      std::vector<std::string> args, const std::string& cwd = "RG",
      support::Stderr stderr_to = support::Stderr::WithStdout) {
    support::ProcessOptions options;
    options.stderr_to = stderr_to;
    return Vexo(std::move(args), cwd, options);
  }
  support::ProcessResult Vexo(std::vector<std::string> args,
                              const std::string& cwd,
                              const support::ProcessOptions& options) {
    args.insert(args.begin(), support::VexoBinary());
    return RunProcess(args, board_.Path(cwd), env_, options);
  }
  support::TempDir board_;
  std::map<std::string, std::string> env_;
};

class BinaryTest : public ::testing::Test, public ExampleBoard {};

// The board's text file `file` with its line `index` (from 0) set to
// `value`.
inline void SetLine(ExampleBoard& t, const std::string& file, std::size_t index,
                    std::string value) {
  std::vector<std::string> lines = support::SplitCrLf(t.board_.Read(file));
  lines.at(index) = std::move(value);
  std::string bytes;
  for (const auto& line : lines) bytes += line + "\r\n";
  t.board_.Write(file, bytes);
}

// What stands at VEXO.CFG's name, made by `make`, and what the line on
// standard error says of it.
struct NoPlainFile {
  std::string what;
  std::function<void(const std::string&)> make;
  std::string said;
};

// A VEXO.CFG that cannot be opened as a plain file, whatever stands at its
// name, is one that cannot be opened: a run performs the
// missing-configuration stop, its stderr line saying what is there, and
// /CONFIG starts from the defaults (here to find no keyboard).
inline void ExpectAMissingConfiguration(const NoPlainFile& kind) {
  support::ProcessOptions options;
  options.stderr_to = support::Stderr::Apart;
  options.time_limit = std::chrono::seconds(10);
  ExampleBoard t;
  const std::string path = t.board_.Path("RG/VEXO/NODE1/VEXO.CFG");
  std::filesystem::remove(path);
  kind.make(path);
  auto run = t.Vexo({"/PATH=C:/RG/VEXO/NODE1/"}, "RG", options);
  EXPECT_FALSE(run.timed_out) << kind.what;
  EXPECT_EQ(run.exit_status, 1) << kind.what << ": " << run.out;
  EXPECT_TRUE(run.out.ends_with("/CONFIG option to configure your VEXO!\n"))
      << kind.what << ": " << run.out;
  EXPECT_EQ(run.err, "vexo: C:/RG/VEXO/NODE1/VEXO.CFG -> " + path + kind.said)
      << kind.what;
  EXPECT_NE(t.board_.Read("RG/VEXO/NODE1/VEXO.LOG")
                .find(" [VEXO]: Error when opening configuration file\r\n"),
            std::string::npos)
      << kind.what;

  auto config = t.Vexo({"/CONFIG"}, "RG/VEXO/NODE1", options);
  EXPECT_FALSE(config.timed_out) << kind.what;
  EXPECT_EQ(config.exit_status, 1) << kind.what << ": " << config.out;
  EXPECT_NE(config.out.find("Keyboard input ended: VEXO quits without "
                            "saving."),
            std::string::npos)
      << kind.what << ": " << config.out;
  EXPECT_EQ(config.err, "") << kind.what;
}

}  // namespace vexo
