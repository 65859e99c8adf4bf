// The main of every test binary: tells tests where the built program, the
// source tree and the fake clock are, unless the environment already does,
// and keeps the programs they start out of the machine's system log.
#include <cstdlib>

#include "gtest/gtest.h"

int main(int argc, char** argv) {
  setenv("VEXO_BIN", VEXO_TEST_BIN, 0);
  setenv("VEXO_SOURCE", VEXO_TEST_SOURCE, 0);
  setenv("VEXO_FAKE_CLOCK", VEXO_TEST_FAKE_CLOCK, 0);
  // The program's stops in tests go to no system log of the machine.
  setenv("VEXO_SYSTEM_LOG", "", 0);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
