// src/app/check_logs.h: /CHECK's look at the board's sysop logs for one
// node: SYSOP.LOG, SYSOP1.LOG, the node's own log, the log a run reads now
// and this call's logon line in it.
#pragma once
#include <cstddef>
#include <optional>
#include <string>

#include "app/check_drop_file.h"
#include "app/check_scope.h"

namespace vexo {

// What a log holds for the checks of one node.
struct LogLook {
  std::string name;    // its DOS name
  bool there = false;  // a plain file that could be read
  // It is there but is no plain file, or cannot be read.
  std::optional<Failure> unreadable;
  bool other_nodes = false;   // logon lines of other nodes
  bool colour_codes = false;  // lines that start with a colour code
  bool any_logon = false;
  // The node's last logon line, and its line number (from 1; 0: none).
  std::string last;
  std::size_t last_no = 0;
};

// The board's logs as the checks found them.
struct BoardLogs {
  LogLook current, previous, node_log;  // SYSOP.LOG, SYSOP1.LOG, the node's
  // A board of several nodes: the node's log is there and holds no logon
  // line (idle: the node waits for a call), or is not there (stopped: the
  // node is not running).
  bool idle = false;
  bool stopped = false;
  // The node is none that the board's logs show.
  bool strange = false;
  // VEXO.DDF stands there but cannot be read (a FIFO, a device): a run
  // stops on it before any log.
  std::optional<Failure> daily_data;

  // Whether the failure of the log a run reads has been told already: a
  // log that is no plain file, or the log of a node that is not running.
  bool Told(const std::string& name, const Failure& failure) const;
  // Where the node's latest logon line is, in its own log, SYSOP.LOG or
  // SYSOP1.LOG, newest first; nullptr when none holds one.
  const LogLook* LatestLogon() const;
  // The look at the log `name` already read; nullptr when none was.
  const LogLook* Read(const std::string& name) const;
};

// The board's logs, the node's own, and the one a run reads now, for
// `node`. Writes nothing.
BoardLogs CheckLogs(const CheckScope& scope, const CheckedNode& node);

// The sysop's words for a log's last logon line of the node: "line 24 of
// C:\RG\LOGS\SYSOP.LOG -> ..., caller ID "P"".
std::string LogonLineAt(const FileSystem& files, const LogLook& look);

}  // namespace vexo
