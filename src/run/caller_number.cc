#include "run/caller_number.h"

#include "core/stops.h"
#include "run/daily_data.h"
#include "run/sysop_log_scan.h"

namespace vexo {
namespace {

constexpr std::string_view kLocal = "Local";
constexpr std::string_view kPrivateRaw = "P";
constexpr std::string_view kOutOfAreaRaw = "O";
constexpr std::string_view kPrivate = "ITS-PRI-VATE";
constexpr std::string_view kOutOfArea = "OUT-OF -AREA";
constexpr std::string_view kReadingLog = "Reading Renegade Log file";
constexpr std::string_view kReadingProgress = "Now reading Renegade Log file";
constexpr std::string_view kIdentified = "Caller was identified as ";
constexpr std::string_view kDoorNumber = "Number in Door file is ";
constexpr std::string_view kUser = "User name is ";
constexpr std::string_view kOnNode = " on Node: ";
// A mark the scan does not look at: the number reported may be an earlier
// caller's, or none, so the sysop is told. In a log without the board's
// logon lines it is most often colour codes kept there, which push an
// error-corrected call's "Number: " past the window. In a logon line the
// codes take no column: only the board's longest lines (115200 bps with a
// two-digit hour and day, a node from 10 on) put it there, which no
// setting of the board changes.
constexpr std::string_view kMarkOutside = "Caller-ID mark outside columns ";
constexpr std::string_view kIgnored = " ignored";
constexpr std::string_view kStripColourCodes =
    "; strip colour codes off the sysop log";
constexpr std::string_view kLogonLineTooLong =
    "; the logon line is too long for them";

SysopLogChoice ReadAndScan(const Session& session, std::string_view name,
                           const NodeNumber& node) {
  SysopLogChoice read;
  read.name = std::string(name);
  // Only a plain file is read: a pipe or a device would hold the caller
  // online for as long as it gives bytes or none.
  Result<RandomReader> random = session.host.files.OpenRandom(name);
  if (!random) {
    read.unopened = random.failure();
    return read;
  }
  // A log of a board that keeps no caller-ID lines is read whole: on every
  // processor the program may use.
  ScanOptions options;
  options.threads = session.host.processors.count;
  options.use_avx2 = session.host.processors.vector_width >= 32;
  Result<LogScan> scan = ScanBackward(*random, node, options);
  if (scan) {
    read.scan = std::move(*scan);
  } else {
    read.stop = FatalStop{scan.failure(), Unit::SysopLog, Op::Read};
  }
  return read;
}

// Whether the failure that kept a log from being opened says it is not
// there: only then does it hold no logon line. Any other (a FIFO, a
// device, a log the host refuses) is the stop of that log.
bool Absent(const Failure& failure) {
  return failure.kind == FailureKind::FileNotFound ||
         failure.kind == FailureKind::PathNotFound ||
         failure.kind == FailureKind::BadFileName;
}

// Whether `read` is the log of this call: it is there, and either it could
// not be opened or read (the run stops on it) or `holds` says so.
bool Taken(const SysopLogChoice& read, bool holds) {
  if (read.unopened) return !Absent(*read.unopened);
  return read.stop || holds;
}

}  // namespace

SysopLogChoice ChooseSysopLog(const Session& session, std::string_view log_name,
                              const NodeNumber& node) {
  // The board keeps a call's logon line in the usual log while the call is
  // on, and only its daily maintenance moves it into SYSOP1.LOG: a log is
  // taken for this call only when it holds this node's logon line.
  SysopLogChoice usual =
      ReadAndScan(session, UsualSysopLog(session.config, node.text()), node);
  if (Taken(usual, usual.scan.logon_of_node)) return usual;
  // The call that ran the board's daily maintenance: its logon line is the
  // last one that went into SYSOP1.LOG before the rename, and the board
  // began the usual log again at once. Any later logon line there is
  // another node's call of the day before. A usual log that is not there
  // is a board set up wrong (its main directory, the node, Multi-Tasking),
  // where SYSOP1.LOG's last logon line of the node is an earlier call: the
  // run then stops on the log the daily data file picks, if that is the
  // missing one. A node that is no number (a drop file of another package,
  // a type without a node) cannot tell its own logon line there from the
  // day before's last caller's. For either, SYSOP1.LOG is read only where
  // the daily data file picks it.
  const bool considered = !usual.unopened && node.IsNumber();
  const std::string previous_name = PreviousSysopLog(session.config);
  if (considered || log_name == previous_name) {
    SysopLogChoice previous = ReadAndScan(session, previous_name, node);
    if (considered && Taken(previous, previous.scan.last_logon_of_node))
      return previous;
    if (log_name == previous_name) return previous;
  }
  // Neither: a log without the board's logon lines, read where the daily
  // data file says.
  if (log_name == usual.name) return usual;
  return ReadAndScan(session, log_name, node);
}

LogScan ReadSysopLog(Session& session, std::string_view log_name,
                     const NodeNumber& node) {
  SysopLogChoice chosen = ChooseSysopLog(session, log_name, node);
  if (chosen.unopened) {
    throw FatalStop{*chosen.unopened, Unit::SysopLog, Op::Open};
  }
  session.Log(kReadingLog);
  session.Progress(kReadingProgress);
  if (chosen.stop) throw *chosen.stop;
  return std::move(chosen.scan);
}

CallerId Classify(std::string raw, std::string_view area_code) {
  if (raw == kLocalCallerId)
    return {raw, std::string(kLocal), CallerClass::Local};
  if (!raw.empty() && raw.front() == '_') raw.erase(0, 1);
  std::string number;
  const std::size_t n = raw.size();
  const std::string last = n <= 4 ? raw : raw.substr(n - 4);
  if (n > 7) {
    number = raw.substr(0, 3) + "-" + raw.substr(3, 3) + "-" + last;
  } else {
    number = std::string(area_code) + "-" + raw.substr(0, 3) + "-" + last;
  }
  // Only the text as found is the keyboard logon: "_Local" is a number.
  CallerClass caller_class = n > 1 ? CallerClass::Number : CallerClass::None;
  if (raw == kPrivateRaw) {
    number = kPrivate;
    caller_class = CallerClass::Private;
  }
  if (raw == kOutOfAreaRaw) {
    number = kOutOfArea;
    caller_class = CallerClass::OutOfArea;
  }
  return {std::move(raw), std::move(number), caller_class};
}

void ReportCaller(Session& session, const CallerId& caller,
                  const DropFileValues& drop, const LogScan& logged) {
  const std::string user =
      drop.caller_name + std::string(kOnNode) + drop.node.text();
  session.Log(std::string(kIdentified) + caller.number);
  session.Log(std::string(kDoorNumber) + drop.door_phone);
  session.Log(std::string(kUser) + user);
  session.Progress(std::string(kIdentified) + caller.number);
  session.Progress(std::string(kDoorNumber) + drop.door_phone);
  session.Progress(std::string(kUser) + user);
  if (logged.mark_outside_window) {
    const std::string ignored =
        std::string(kMarkOutside) + WindowColumns() + std::string(kIgnored);
    session.Log(ignored + std::string(logged.logon_of_node
                                          ? kLogonLineTooLong
                                          : kStripColourCodes));
    session.Progress(ignored);
  }
}

}  // namespace vexo
