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
  const struct {
    LogPriority priority;
    int sent;  // facility user (8) and the severity
    std::string text;
  } lines[] = {{LogPriority::Error, 8 + 3, "C:\\RG\\DOOR.SYS: No such file"},
               {LogPriority::Warning, 8 + 4, "a warning"},
               {LogPriority::Info, 8 + 6, "node 1: JOHN SMITH: validated"}};
  support::TempDir dir;
  for (const bool stream : {false, true}) {
    LogSocket socket(dir.Path(stream ? "stream" : "datagram"), stream);
    const HostSystemLog log(socket.path());
    for (const auto& line : lines) log.Write(line.priority, line.text);
    const std::vector<std::string> got = socket.Take();
    ASSERT_EQ(got.size(), std::size(lines)) << (stream ? "stream" : "datagram");
    const std::string pid = "[" + std::to_string(getpid()) + "]: ";
    for (std::size_t i = 0; i < got.size(); ++i) {
      EXPECT_NE(got[i].find(" vexo" + pid), std::string::npos) << got[i];
      const support::SyslogMessage message = ParseSyslog(got[i]);
      EXPECT_EQ(message.priority, lines[i].sent) << got[i];
      EXPECT_EQ(message.identity, "vexo");
      EXPECT_EQ(message.text, lines[i].text);
    }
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
