#include "app/check_logs.h"

#include <string_view>

#include "run/caller_number.h"
#include "run/daily_data.h"
#include "run/scan_geometry.h"
#include "run/sysop_log_scan.h"

namespace vexo {
namespace {

constexpr std::string_view kSysopLogSubject = "Sysop log";
constexpr std::string_view kNodeLogSubject = "Node log";
// The nodes a board may number: node logs of other nodes are looked for
// among these.
constexpr int kLastNode = 255;

// What `name` holds for `node`'s checks, read as a text. Writes nothing.
LogLook LookAtLog(const FileSystem& files, const std::string& name,
                  const CheckedNode& node) {
  LogLook look;
  look.name = name;
  Result<TextReader> in = files.OpenText(name);
  if (!in) {
    if (!Absent(in.failure())) look.unreadable = in.failure();
    return look;
  }
  std::size_t line_no = 0;
  while (!in->AtEnd()) {
    Result<std::string> line = in->ReadLine();
    if (!line) {
      look.unreadable = line.failure();
      return look;
    }
    ++line_no;
    look.colour_codes = look.colour_codes || SkipColourCodes(*line, 0) > 0;
    const LogonLine of = LogonLineOf(*line, node.node);
    look.any_logon = look.any_logon || of != LogonLine::kNone;
    look.other_nodes = look.other_nodes || of == LogonLine::kOtherNode;
    if (of == LogonLine::kThisNode) {
      look.last = std::move(*line);
      look.last_no = line_no;
    }
  }
  look.there = true;
  return look;
}

// A log that is there but no plain file (a directory, a FIFO): the board
// cannot add to it, and a run that reads it stops.
void CheckPlainLog(const CheckScope& scope, const LogLook& look,
                   Finding finding, std::string_view use) {
  if (!look.unreadable) return;
  scope.report.Line(finding, kSysopLogSubject, Where(scope.files, look.name),
                    FailureText(*look.unreadable) + ": " + std::string(use),
                    "remove what stands there: the board makes the log itself");
}

// Whether a log of this board shows a node other than `node`: its own
// log, or a logon line of it.
bool OtherNodesShow(const CheckScope& scope, const BoardLogs& logs,
                    const CheckedNode& node) {
  if (logs.current.other_nodes || logs.previous.other_nodes ||
      logs.node_log.other_nodes) {
    return true;
  }
  for (int n = 0; n <= kLastNode; ++n) {
    if (std::to_string(n) == *node.number) continue;
    Result<HostEntry> entry =
        scope.files.Entry(NodeSysopLog(scope.config, std::to_string(n)));
    if (entry && entry->kind == HostEntry::Kind::File) return true;
  }
  return false;
}

// The node's log on a board of one node: none expected.
void CheckNoNodeLog(const CheckScope& scope, const BoardLogs& logs) {
  const std::string where = Where(scope.files, logs.node_log.name);
  if (logs.node_log.there) {
    scope.report.Line(Finding::Problem, kNodeLogSubject, where,
                      "a board of several nodes logs each call there, but "
                      "Multi-Tasking is No: a run reads SYSOP.LOG, which "
                      "holds an earlier call",
                      "set Multi-Tasking to Yes");
  } else {
    scope.report.Line(Finding::Ok, kNodeLogSubject, where,
                      "none, as Multi-Tasking No expects");
  }
}

// The node's log missing on a board of several nodes: the node is not
// running, or is no node of this board.
void CheckMissingNodeLog(const CheckScope& scope, BoardLogs& logs,
                         const CheckedNode& node) {
  const std::string where = Where(scope.files, logs.node_log.name);
  const bool several = OtherNodesShow(scope, logs, node);
  if (several && logs.current.last_no == 0 && logs.previous.last_no == 0) {
    logs.strange = true;
    scope.report.Line(
        Finding::Problem, node.subject, node.where,
        node.Named() + ": is it a node of this board? There is no " +
            logs.node_log.name + ", and no logon line of " + node.Name() +
            " in " + CurrentSysopLog(scope.config) + " or " +
            PreviousSysopLog(scope.config),
        node.from == CheckedNode::From::Option
            ? "give a node of this board"
            : "set Drop File on the path screen of vexo /CONFIG to the "
              "directory the board writes this node's drop file in");
    return;
  }
  logs.stopped = true;
  if (several) {
    scope.report.Line(Finding::Warning, kNodeLogSubject, where,
                      node.Name() +
                          "'s log is there only while the node runs: check "
                          "with the node started");
    return;
  }
  scope.report.Line(
      Finding::Warning, kNodeLogSubject, where,
      "none: a board of one node logs to SYSOP.LOG, and a node "
      "of a board of several has its log only while it runs",
      "set Multi-Tasking to No on a board of one node; else check "
      "with the node started");
}

// The node's own log against Multi-Tasking: there while the node runs on
// a board of several nodes, never on a board of one.
void CheckNodeLog(const CheckScope& scope, BoardLogs& logs,
                  const CheckedNode& node, bool multitasking) {
  logs.node_log =
      LookAtLog(scope.files, NodeSysopLog(scope.config, node.text), node);
  const LogLook& look = logs.node_log;
  const std::string where = Where(scope.files, look.name);
  if (!multitasking) {
    CheckNoNodeLog(scope, logs);
  } else if (look.unreadable) {
    scope.report.Line(Finding::Problem, kNodeLogSubject, where,
                      FailureText(*look.unreadable) + ": a run stops on it",
                      "remove what stands there: the node makes its log when "
                      "it starts");
  } else if (look.there) {
    logs.idle = look.last_no == 0;
    scope.report.Line(Finding::Ok, kNodeLogSubject, where,
                      logs.idle ? "there, as Multi-Tasking Yes expects; no "
                                  "call on the node now"
                                : "there, as Multi-Tasking Yes expects");
  } else {
    CheckMissingNodeLog(scope, logs, node);
  }
}

void CheckLogonLine(const CheckScope& scope, const std::string& line,
                    std::size_t line_no, const std::string& where) {
  const std::string at = "logon line " + std::to_string(line_no);
  // Columns as the board shows the line, as a run counts them.
  const std::optional<std::size_t> mark = LastMarkPosition(line);
  const LogScan scan = ScanLogonLine(line);
  if (scan.found) {
    scope.report.Line(Finding::Ok, kSysopLogSubject, where,
                      at + ": the mark starts in column " +
                          std::to_string(*mark) + ", caller ID " +
                          Quoted(scan.raw));
    return;
  }
  if (mark) {
    scope.report.Line(Finding::Problem, kSysopLogSubject, where,
                      at + ": the mark starts in column " +
                          std::to_string(*mark) + ", outside " +
                          WindowColumns() +
                          ": a run reads no number for this call",
                      "the board's logon line is that long at 115200 bps "
                      "with a two-digit hour and day, or on node 10 and up");
    return;
  }
  scope.report.Line(Finding::Warning, kSysopLogSubject, where,
                    at + ": no \"Number: \" or \"(Keyboard)\": a call without "
                         "caller ID gets no number",
                    "check that the modem reports caller ID to the board");
}

// What the log a run reads now holds: its colour codes, and this call's
// logon line.
void CheckLogRead(const CheckScope& scope, const BoardLogs& logs,
                  const CheckedNode& node, const std::string& name) {
  const std::string where = Where(scope.files, name);
  // The board's own logs are read once, for every check of them.
  const LogLook* read = logs.Read(name);
  const LogLook look = read ? *read : LookAtLog(scope.files, name, node);
  if (look.colour_codes) {
    scope.report.Line(Finding::Note, kSysopLogSubject, where,
                      "the board keeps its colour codes (^0 to ^9) in the "
                      "log: a logon line's columns count as the board shows "
                      "it");
  }
  if (look.last_no > 0) {
    CheckLogonLine(scope, look.last, look.last_no, where);
    return;
  }
  // Between calls the node's log holds no logon line: the last line tells
  // where the node's latest one is.
  if (logs.idle || logs.stopped) return;
  scope.report.Line(Finding::Warning, kSysopLogSubject, where,
                    look.any_logon
                        ? "no logon line of " + node.Name() +
                              ": a run takes the last caller ID of any "
                              "node's call"
                        : "none of the board's logon lines: a run takes "
                          "the last caller ID in it",
                    "check Multi-Tasking and the node's drop file");
}

// The log a run reads now, as the run's own choice finds it.
void CheckSysopLog(const CheckScope& scope, BoardLogs& logs,
                   const CheckedNode& node) {
  // The daily data file picks the log; one a run cannot read stops it
  // before any log is chosen.
  std::optional<std::string> stored;
  if (const std::optional<FatalStop> stop =
          StopOfStep([&] { stored = ReadDailyDate(scope.aside); })) {
    logs.daily_data = stop->failure;
    scope.report.Line(
        Finding::Problem, kDailyDataName,
        Where(scope.files, scope.aside.InConfigDir(kDailyDataName)),
        FailureText(stop->failure) + ": a run stops on it",
        "remove what stands there: a run makes VEXO.DDF itself");
    return;
  }
  const std::string picked = PickedSysopLog(
      scope.config, stored, scope.session.host.clock.Now(), node.text);
  SysopLogChoice chosen = ChooseSysopLog(scope.aside, picked, node.node);
  const std::string where = Where(scope.files, chosen.name);
  if (chosen.unopened || chosen.stop) {
    const Failure& failure =
        chosen.unopened ? *chosen.unopened : chosen.stop->failure;
    if (logs.Told(chosen.name, failure)) return;
    scope.report.Line(Finding::Problem, kSysopLogSubject, where,
                      "the log a run reads now: " + FailureText(failure),
                      "a run stops on it; check RG Sysop Log, Renegade Main "
                      "and Multi-Tasking");
    return;
  }
  const bool usual = chosen.name == UsualSysopLog(scope.config, node.text);
  scope.report.Line(
      Finding::Ok, kSysopLogSubject, where,
      std::string("the log a run reads now: ") +
          (chosen.scan.logon_of_node
               ? (usual ? "it holds " + node.Name() + "'s logon line"
                        : "the board's daily maintenance moved " + node.Name() +
                              "'s logon line there")
               : "the log VEXO.DDF picks"));
  CheckLogRead(scope, logs, node, chosen.name);
}

}  // namespace

bool BoardLogs::Told(const std::string& name, const Failure& failure) const {
  for (const LogLook* look : {&current, &previous, &node_log}) {
    if (look->name == name && look->unreadable) return true;
  }
  if (daily_data && daily_data->dos_name == name) return true;
  return stopped && Absent(failure);
}

const LogLook* BoardLogs::Read(const std::string& name) const {
  for (const LogLook* look : {&current, &previous, &node_log})
    if (look->there && look->name == name) return look;
  return nullptr;
}

const LogLook* BoardLogs::LatestLogon() const {
  for (const LogLook* look : {&node_log, &current, &previous})
    if (look->last_no > 0) return look;
  return nullptr;
}

BoardLogs CheckLogs(const CheckScope& scope, const CheckedNode& node) {
  const bool multitasking =
      scope.config.Is(Toggle::MultiTasking, ToggleValue::Yes);
  BoardLogs logs;
  logs.current = LookAtLog(scope.files, CurrentSysopLog(scope.config), node);
  logs.previous = LookAtLog(scope.files, PreviousSysopLog(scope.config), node);
  CheckPlainLog(scope, logs.current,
                multitasking ? Finding::Warning : Finding::Problem,
                multitasking ? "the board appends each node's log to it at "
                               "the node's logoff"
                             : "a run reads it");
  CheckPlainLog(scope, logs.previous, Finding::Problem,
                "a run reads it after the board's daily maintenance");
  if (node.from == CheckedNode::From::Nowhere) {
    scope.report.Line(
        Finding::Warning, kSysopLogSubject, "",
        "no node to check it for: no drop file, and no /NODE=<n>; which "
        "log a run reads and its logon line are not checked",
        "give the node as /CHECK /NODE=<n>");
    return logs;
  }
  if (node.number) CheckNodeLog(scope, logs, node, multitasking);
  CheckSysopLog(scope, logs, node);
  return logs;
}

std::string LogonLineAt(const FileSystem& files, const LogLook& look) {
  std::string at =
      "line " + std::to_string(look.last_no) + " of " + Where(files, look.name);
  const LogScan scan = ScanLogonLine(look.last);
  return at + (scan.found ? ", caller ID " + Quoted(scan.raw)
                          : ", with no caller ID");
}

}  // namespace vexo
