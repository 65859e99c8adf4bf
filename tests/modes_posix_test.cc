// Whole modes of the program in-process on what only a POSIX host has: a
// file's mode, a FIFO, a disk mounted small.
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "config/config_record.h"
#include "gtest/gtest.h"
#include "modes_test.h"
#include "support/small_disk.h"

namespace vexo {
namespace {

// A drive letter without its variable names no directory of the host.
TEST_F(ModesTest, ADriveWithoutItsVariableIsAMissingPath) {
  EXPECT_EQ(Run("/PATH=C:\\NOWHERE"), 1);
  EXPECT_EQ(stdout_,
            "\r\nPath not found in line 0 of module VEXO     at address "
            "0012:0010\r\n");
  EXPECT_EQ(stderr_,
            "vexo: C:\\NOWHERE\\VEXO.LOG: drive C: is not mapped: set "
            "VEXO_DRIVE_C\n");
}

// The save makes a new VEXO.CFG its owner's alone, and keeps the mode of
// the one it replaces.
TEST_F(ModesTest, ConfigSaveKeepsThePasswordFromOtherUsers) {
  EXPECT_EQ(SaveAreaCode(files_, "604"), 0);
  struct stat st {};
  ASSERT_EQ(stat(dir_.Path("VEXO.CFG").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  chmod(dir_.Path("VEXO.CFG").c_str(), 0640);
  EXPECT_EQ(SaveAreaCode(files_, "250"), 0);
  ASSERT_EQ(stat(dir_.Path("VEXO.CFG").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_EQ(dir_.List(), (std::vector<std::string>{"VEXO.CFG", "VEXO.LOG"}));
}

// A first save on a disk that is full leaves no VEXO.CFG at all: an empty
// one would load as an empty record in every later run.
TEST_F(ModesTest, ConfigFirstSaveOnAFullDiskLeavesNoFile) {
  dir_.MakeDir("disk");
  support::SmallDisk disk(dir_.Path("disk"), 64 * 1024);
  if (!disk.mounted()) GTEST_SKIP() << "no tmpfs can be mounted here";
  // The log's first block has room for this session's lines; nothing else
  // fits.
  dir_.Write("disk/VEXO.LOG", "\r\n");
  disk.Fill("FILLER");
  HostFileSystem files(env_, dir_.Path("disk"));
  EXPECT_EQ(SaveAreaCode(files, "604"), 1);
  EXPECT_EQ(stdout_,
            "\r\nDisk full in line 0 of module VEXO     at address "
            "0021:0040\r\n");
  EXPECT_EQ(dir_.List("disk"),
            (std::vector<std::string>{"FILLER", "VEXO.LOG"}));
  EXPECT_TRUE(dir_.Read("disk/VEXO.LOG")
                  .ends_with("[VEXO]: Saving configuration file\r\n"));
}

// A FIFO named VEXO.CFG: the save's fatal stop comes at once, without
// waiting for a reader of the FIFO.
TEST_F(ModesTest, ConfigOnAFifoNamedVexoCfgStartsFromTheDefaults) {
  ASSERT_EQ(mkfifo(dir_.Path("VEXO.CFG").c_str(), 0600), 0);
  EXPECT_EQ(SaveAreaCode(files_, "604"), 1);
  ExpectSaveRefused("a FIFO");
}

}  // namespace
}  // namespace vexo
