// The main of every test binary: tells tests where the built program, the
// source tree and the fake clock are, unless the environment already does,
// and keeps the programs they start out of the machine's system log.
#include <cstdlib>

#include "gtest/gtest.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

// setenv(3) without overwriting, where the C library has it. On Windows
// the C library's copy of the environment and the process's own are set
// apart, and only the process's can hold an empty value.
void SetUnlessSet(const char* name, const char* value) {
#ifdef _WIN32
  if (std::getenv(name) != nullptr) return;
  _putenv_s(name, value);
  SetEnvironmentVariableA(name, value);
#else
  setenv(name, value, 0);
#endif
}

}  // namespace

int main(int argc, char** argv) {
  SetUnlessSet("VEXO_BIN", VEXO_TEST_BIN);
  SetUnlessSet("VEXO_SOURCE", VEXO_TEST_SOURCE);
  SetUnlessSet("VEXO_FAKE_CLOCK", VEXO_TEST_FAKE_CLOCK);
  // The program's stops in tests go to no system log of the machine.
  SetUnlessSet("VEXO_SYSTEM_LOG", "");
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
