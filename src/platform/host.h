// src/platform/host.h: the host as the program meets it, in one value that
// main builds once and passes down: the files, the environment, the clock,
// the standard streams, the system log and the processors. Tests build one
// over their own kinds of each.
#pragma once
#include <string_view>

#include "platform/clock.h"
#include "platform/cpus.h"
#include "platform/environment.h"
#include "platform/files.h"
#include "platform/system_log.h"

namespace vexo {

// Standard output and error beside the console, and the key a stop waits
// for: where the fatal-stop report, /CHECK's lines and the cause lines go.
class StandardStreams {
 public:
  virtual ~StandardStreams() = default;
  // All of `bytes` to standard output (the fatal stop's report). A failure
  // is dropped: there is nowhere left to show it.
  virtual void WriteOut(std::string_view bytes) = 0;
  // The same on standard error (why the program stopped).
  virtual void WriteErr(std::string_view bytes) = 0;
  // Whether a stop may wait for a key: only where both standard input and
  // standard output are the console.
  virtual bool CanWaitForKey() const = 0;
  // The fatal stop's "Hit any key": a short pause, typed-ahead keys
  // dropped, then one key; returns at once when the input has ended.
  virtual void WaitForAnyKey() = 0;
};

struct Host {
  const FileSystem& files;
  const Environment& env;
  const Clock& clock;
  StandardStreams& streams;
  const SystemLog& system_log;
  // What the sysop log's scan may run on.
  Processors processors = HostProcessors();

  // The same host with other files under it (a run whose writes stay in
  // memory, a test's failing disk).
  Host Over(const FileSystem& other) const {
    return {other, env, clock, streams, system_log, processors};
  }
};

// The host's own standard streams. On a terminal a line end on standard
// error goes as CR LF, whatever mode the terminal is in.
class HostStreams final : public StandardStreams {
 public:
  HostStreams();
  void WriteOut(std::string_view bytes) override;
  void WriteErr(std::string_view bytes) override;
  bool CanWaitForKey() const override { return can_wait_; }
  void WaitForAnyKey() override;

 private:
  bool can_wait_;
};

// Streams that take everything and show nothing, and never wait: for a run
// tried aside, whose stops are told by the one who tried it.
class DiscardedStreams final : public StandardStreams {
 public:
  void WriteOut(std::string_view) override {}
  void WriteErr(std::string_view) override {}
  bool CanWaitForKey() const override { return false; }
  void WaitForAnyKey() override {}
};

}  // namespace vexo
