// The built program as the board runs it, in a temporary copy of the
// example board (node 1 of its two nodes): what a sysop meets on either
// host. On Windows it is vexo.exe, started as a Windows process.
#include "binary_test.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "gtest/gtest.h"
#include "support/host_facts.h"
#include "support/process.h"
#include "support/temp_dir.h"

namespace vexo {
namespace {

TEST_F(BinaryTest, FatalStopReportIsByteExact) {
  std::filesystem::remove(board_.Path("RG/NODE1/DOOR.SYS"));
  auto run = Vexo({"/path=c:\\rg\\vexo\\node1"}, "RG", support::Stderr::Apart);
  EXPECT_EQ(run.exit_status, 1);
  EXPECT_TRUE(
      run.out.ends_with("-=[ Reading Drop file.  Type: DOOR.SYS ]=-\n"
                        "\r\nFile not found in line 0 of module VEXO     at "
                        "address 0033:0010\r\n"))
      << run.out;
  std::string log = board_.Read("RG/VEXO/NODE1/VEXO.LOG");
  EXPECT_TRUE(log.ends_with("[VEXO]: Checking for Vexo Daily Data file\r\n"))
      << log;
}

// Beside the report, one line on standard error tells the sysop the file,
// as the program named it and as the host found it, and why.
TEST_F(BinaryTest, StopsTellTheCauseOnStandardError) {
  const struct {
    std::string name, tail;
    std::function<void(ExampleBoard&)> spoil;
    std::string report, cause;  // cause: support::OnThisHost
  } cases[] = {
      {"missing drop file", "/path=c:\\rg\\vexo\\node1",
       [](ExampleBoard& t) {
         std::filesystem::remove(t.board_.Path("RG/NODE1/DOOR.SYS"));
       },
       "File not found in line 0 of module VEXO     at address 0033:0010",
       "vexo: C:\\RG\\NODE1\\DOOR.SYS -> {C}/RG/NODE1/DOOR.SYS: {no file}"},
      {"missing configuration", "/PATH=C:/RG/", [](ExampleBoard&) {}, "",
       "vexo: C:/RG/VEXO.CFG -> {C}/RG/VEXO.CFG: {no file}"},
      {"section without an end", "/PATH=C:/RG/VEXO/NODE1/",
       [](ExampleBoard& t) {
         t.board_.Write("RG/VEXO/NODE1/TARNWEB.MSG",
                        "MESSAGE AVOID_NONE\r\nno end\r\n");
       },
       "Input past end of file in line 0 of module VEXO     at address "
       "0036:0030",
       "vexo: C:/RG/VEXO/NODE1/TARNWEB.MSG -> {C}/RG/VEXO/NODE1/TARNWEB.MSG: "
       "the section "
       "MESSAGE AVOID_NONE has no END MESSAGE line"},
  };
  for (const auto& c : cases) {
    ExampleBoard t;
    ASSERT_EQ(t.Vexo({"/INIT"}, "RG/VEXO/NODE1").exit_status, 0);
    c.spoil(t);
    auto run = t.Vexo({c.tail}, "RG", support::Stderr::Apart);
    EXPECT_EQ(run.exit_status, 1) << c.name;
    if (!c.report.empty()) {
      EXPECT_TRUE(run.out.ends_with("\r\n" + c.report + "\r\n"))
          << c.name << ": " << run.out;
    }
    EXPECT_EQ(run.err, support::OnThisHost(c.cause, t.board_) + "\n") << c.name;
  }
}

// Nodes whose logon events start /ENV runs in one directory at the same
// time: each run finds its configuration, and none leaves a file there.
TEST_F(BinaryTest, EnvRunsOfManyNodesAtOnceAllFindTheirConfiguration) {
  ASSERT_EQ(Vexo({"/INIT"}, "RG/VEXO/NODE1").exit_status, 0);
  env_["VEXOCFG"] = "C:/RG/VEXO/NODE1/";
  constexpr int kAtOnce = 32, kRounds = 3;
  for (int round = 0; round < kRounds; ++round) {
    std::vector<support::ProcessResult> runs(kAtOnce);
    std::vector<std::thread> nodes;
    for (auto& run : runs)
      nodes.emplace_back([&run, this] { run = Vexo({"/ENV"}); });
    for (auto& node : nodes) node.join();
    for (const auto& run : runs)
      EXPECT_EQ(run.exit_status, 0) << "round " << round << ":\n" << run.out;
  }
  EXPECT_FALSE(board_.Exists("RG/VEXO.SET"));
  EXPECT_FALSE(board_.Exists("RG/VEXO.LOG"));
  std::string log = board_.Read("RG/VEXO/NODE1/VEXO.LOG");
  int closed = 0;
  for (std::size_t at = 0;
       (at = log.find("Logfile Closed", at)) != std::string::npos; ++at) {
    ++closed;
  }
  EXPECT_EQ(closed, kAtOnce * kRounds);
}

// VEXO.CFG's name taken by a directory, which every host can make.
TEST_F(BinaryTest, AConfigurationThatIsADirectoryIsAMissingOne) {
  ExpectAMissingConfiguration(
      {"a directory",
       [](const std::string& path) { std::filesystem::create_directory(path); },
       ": a directory, not a file\n"});
}

// A run killed while it writes leaves its temporary file (the name, ".tmp"
// and its process number) beside the file it was to replace. The next run
// that replaces the file removes those of runs that are gone, in any case
// of letters as DOS names go, and leaves that of a run that goes on.
TEST_F(BinaryTest, TemporaryFilesOfRunsThatAreGoneAreRemoved) {
  ASSERT_EQ(Vexo({"/INIT"}, "RG/VEXO/NODE1").exit_status, 0);
  const auto ended = Vexo({"/PATH=C:/RG/VEXO/NODE1/"});
  ASSERT_EQ(ended.exit_status, 0) << ended.out;
  const std::string gone = ".tmp" + std::to_string(ended.pid);
  const std::string going = ".tmp" + std::to_string(support::ThisProcessId());
  board_.Write("RG/VEXO/NODE1/VEXO.DDF", "03-17-1999\r\n");  // a new day
  const struct {
    std::string dir, file, other_case;
  } replaced[] = {
      {"RG/MENUS", "TARNWEB1.MNU", "tarnweb1.mnu"},
      {"RG/MISC", "TARNWEB1.ASC", "TarnWeb1.asc"},
      {"RG/MISC", "VXPWD.ASC", "vxpwd.asc"},
      {"RG/VEXO/NODE1", "VEXO.DDF", "vexo.ddf"},
  };
  for (const auto& r : replaced) {
    board_.Write(r.dir + "/" + r.file + gone, "half");
    board_.Write(r.dir + "/" + r.other_case + gone, "half");
    board_.Write(r.dir + "/" + r.file + going, "being written");
  }
  auto run = Vexo({"/PATH=C:/RG/VEXO/NODE1/"});
  ASSERT_EQ(run.exit_status, 0) << run.out;
  for (const auto& r : replaced) {
    const std::vector<std::string> listing = board_.List(r.dir);
    for (const std::string& name : listing) {
      EXPECT_EQ(name.find(gone), std::string::npos) << r.dir << "/" << name;
    }
    EXPECT_NE(std::find(listing.begin(), listing.end(), r.file + going),
              listing.end())
        << r.dir << "/" << r.file;
    EXPECT_EQ(board_.Read(r.dir + "/" + r.file + going), "being written");
  }
}

TEST_F(BinaryTest, UsageScreenAsPlainText) {
  auto run = Vexo({});
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_EQ(run.out.find('\x1b'), std::string::npos);
  // No banner and no "Checking Parametre" in front of the usage screen.
  EXPECT_TRUE(run.out.starts_with("VEXO / Tarnweb Caller ID for Renegade.\n"))
      << run.out;
  EXPECT_EQ(run.out.find("Checking Parametre"), std::string::npos);
  EXPECT_NE(run.out.find("\u2551 Usage: VEXO <option>"), std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("\u255a\u2550\u2550"), std::string::npos);
  EXPECT_FALSE(board_.Exists("RG/VEXO.LOG"));
}

}  // namespace
}  // namespace vexo
