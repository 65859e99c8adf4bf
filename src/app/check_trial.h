// src/app/check_trial.h: the run /CHECK tries aside, over the board's
// real files with its writes kept in memory, and what it tells of the
// latest caller.
#pragma once
#include "app/check_drop_file.h"
#include "app/check_logs.h"
#include "app/check_scope.h"
#include "console/model_console.h"
#include "core/session.h"
#include "platform/memory_overlay_file_system.h"
#include "platform/system_log.h"

namespace vexo {

// The session a run is tried in: the mode's host, but files whose writes
// stay in memory, a screen no one sees, streams that show nothing and no
// system log. What the run shows and writes goes nowhere; its stop is the
// report's to tell.
class AsideRun {
 public:
  explicit AsideRun(const Session& session);
  AsideRun(const AsideRun&) = delete;
  AsideRun& operator=(const AsideRun&) = delete;

  Session& session() { return session_; }
  // What the run wrote, kept in memory.
  const MemoryOverlayFileSystem& files() const { return overlay_; }

 private:
  MemoryOverlayFileSystem overlay_;
  HiddenConsole hidden_;
  DiscardedStreams discarded_;
  const NoSystemLog no_log_;
  Session session_;
};

// The last line but one: a whole run tried in `aside` (its session is
// scope.aside), and what the latest caller would get; or why it is not
// tried, or why what it reads is no call of now.
void TryRun(const CheckScope& scope, const AsideRun& aside,
            const CheckedNode& node, const BoardLogs& logs);

}  // namespace vexo
