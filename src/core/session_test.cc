#include "core/session.h"

#include "doubles/captured_streams.h"
#include "doubles/fixed_clock.h"
#include "doubles/map_environment.h"
#include "doubles/memory_system_log.h"
#include "doubles/scripted_console.h"
#include "gtest/gtest.h"

namespace vexo {
namespace {

// The sysop's lines reach the terminal and the system log with every byte
// that could move a cursor, or is no ASCII at all, written out; the system
// log, which names the program itself, gets them without "vexo: ". A note
// of what the run did goes to the system log alone.
TEST(SessionStderrLines, PrintableOnStandardErrorAndInTheSystemLog) {
  MapEnvironment env;
  HostFileSystem files(env);
  FixedClock clock({1999, 3, 18, 21, 5, 7, 0});
  ScriptedConsole screen;
  CapturedStreams streams;
  MemorySystemLog system_log;
  Session session({files, env, clock, streams, system_log}, screen);
  const std::string& err = streams.err;

  session.ErrorLine("vexo: C:\\RG\\\x1b[2J\x07\x7f\x80\xff.LOG: Bad file name");
  session.WarningLine("vexo: VEXO.CFG: 100 bytes");
  session.InfoLine("node 1: J\x82R\x1b[2JME: validated");
  EXPECT_EQ(err,
            "vexo: C:\\RG\\\\x1B[2J\\x07\\x7F\\x80\\xFF.LOG: Bad file name\n"
            "vexo: VEXO.CFG: 100 bytes\n");
  const std::vector<MemorySystemLog::Line> logged = {
      {LogPriority::Error,
       "C:\\RG\\\\x1B[2J\\x07\\x7F\\x80\\xFF.LOG: Bad file name"},
      {LogPriority::Warning, "VEXO.CFG: 100 bytes"},
      {LogPriority::Info, "node 1: J\\x82R\\x1B[2JME: validated"}};
  EXPECT_EQ(system_log.lines(), logged);
}

}  // namespace
}  // namespace vexo
