#include "platform/system_log.h"

#include "gtest/gtest.h"
#include "platform/file_win32.h"

namespace vexo {
namespace {

// VEXO_SYSTEM_LOG as it stood, put back when the test ends.
class SystemLogVariable {
 public:
  SystemLogVariable() : was_(SystemEnvironment().Get("VEXO_SYSTEM_LOG")) {}
  ~SystemLogVariable() {
    ::SetEnvironmentVariableW(L"VEXO_SYSTEM_LOG",
                              was_ ? Utf8ToWide(*was_).c_str() : nullptr);
  }

 private:
  std::optional<std::string> was_;
};

// The event log's source is "vexo"; VEXO_SYSTEM_LOG names another, and set
// empty or to NUL (what cmd.exe can set) turns the log off.
TEST(SystemLogOnWindows, TheEventSourceIsVexoUnlessTheVariableSaysOther) {
  SystemLogVariable keep;
  ::SetEnvironmentVariableW(L"VEXO_SYSTEM_LOG", nullptr);
  EXPECT_EQ(SystemLogSocket(), "vexo");
  ::SetEnvironmentVariableW(L"VEXO_SYSTEM_LOG", L"");
  EXPECT_EQ(SystemLogSocket(), "");
  for (const wchar_t* off : {L"NUL", L"nul", L"Nul"}) {
    ::SetEnvironmentVariableW(L"VEXO_SYSTEM_LOG", off);
    EXPECT_EQ(SystemLogSocket(), "");
  }
  ::SetEnvironmentVariableW(L"VEXO_SYSTEM_LOG", L"NUL2");
  EXPECT_EQ(SystemLogSocket(), "NUL2");
  ::SetEnvironmentVariableW(L"VEXO_SYSTEM_LOG", L"vexo node 2");
  EXPECT_EQ(SystemLogSocket(), "vexo node 2");
  // Every level reaches the event log and none waits or fails the run.
  const HostSystemLog log("vexo");
  log.Write(LogPriority::Error, "vexo: C:\\RG\\NODE1\\DOOR.SYS: not found");
  log.Write(LogPriority::Warning, "a warning");
}

}  // namespace
}  // namespace vexo
