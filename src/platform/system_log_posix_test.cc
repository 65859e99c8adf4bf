#include "platform/system_log.h"

#include <unistd.h>

#include "gtest/gtest.h"
#include "support/log_socket.h"
#include "support/temp_dir.h"

namespace vexo {
namespace {

using support::LogSocket;
using support::ParseSyslog;

// The log daemon takes the line as syslog(3) would have sent it: facility
// user, the severity of the line, the identity and the process id.
TEST(HostSystemLog, SendsWhatSyslogSendsToTheSocketNamed) {
  support::TempDir dir;
  for (const bool stream : {false, true}) {
    LogSocket socket(dir.Path(stream ? "stream" : "datagram"), stream);
    const HostSystemLog log(socket.path());
    log.Write(LogPriority::Error, "C:\\RG\\DOOR.SYS: No such file");
    log.Write(LogPriority::Warning, "a warning");
    const std::vector<std::string> got = socket.Take();
    ASSERT_EQ(got.size(), 2u) << (stream ? "stream" : "datagram");
    const std::string pid = "[" + std::to_string(getpid()) + "]: ";
    EXPECT_NE(got[0].find(" vexo" + pid), std::string::npos) << got[0];
    const support::SyslogMessage error = ParseSyslog(got[0]);
    const support::SyslogMessage warning = ParseSyslog(got[1]);
    EXPECT_EQ(error.priority, 8 + 3) << got[0];  // user, err
    EXPECT_EQ(error.identity, "vexo");
    EXPECT_EQ(error.text, "C:\\RG\\DOOR.SYS: No such file");
    EXPECT_EQ(warning.priority, 8 + 4) << got[1];  // user, warning
    EXPECT_EQ(warning.text, "a warning");
  }
}

// No log daemon, or no log at all: the line is lost and nothing fails.
TEST(HostSystemLog, WithoutADaemonTheLineIsLostQuietly) {
  support::TempDir dir;
  for (const std::string& path : {std::string(), dir.Path("nobody-listens"),
                                  dir.path(), std::string(200, 'x')}) {
    HostSystemLog(path).Write(LogPriority::Error, "lost");
  }
}

}  // namespace
}  // namespace vexo
