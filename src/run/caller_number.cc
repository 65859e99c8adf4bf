#include "run/caller_number.h"

#include "core/stops.h"
#include "platform/cpus.h"
#include "run/log_scan.h"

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
// Colour codes left in the sysop log push an error-corrected call's
// "Number: " past column 65: the number reported may be an earlier
// caller's, so the sysop is told.
constexpr std::string_view kMarkOutsideLog =
    "Caller-ID mark outside columns 41 to 65 ignored; strip colour codes off "
    "the sysop log";
constexpr std::string_view kMarkOutsideProgress =
    "Caller-ID mark outside columns 41 to 65 ignored";

}  // namespace

SysopLogScan ScanSysopLog(Session& session, std::string_view log_name) {
  // Only a plain file is read: a pipe or a device would hold the caller
  // online for as long as it gives bytes or none.
  RandomReader log =
      Must(session.files.OpenRandom(log_name), Unit::SysopLog, Op::Open);
  session.Log(kReadingLog);
  session.Progress(kReadingProgress);
  // A log of a board that keeps no caller-ID lines is read whole: on every
  // processor the program may use.
  ScanOptions options;
  options.threads = UsableCpus();
  LogScan scan = Must(ScanBackward(log, options), Unit::SysopLog, Op::Read);
  return {std::move(scan.raw), scan.mark_outside_window};
}

CallerId Classify(std::string raw, std::string_view area_code) {
  if (raw == kLocal) return {raw, std::string(kLocal), CallerClass::Local};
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
                  const DropFileValues& drop, bool mark_outside_window) {
  const std::string user = drop.caller_name + std::string(kOnNode) + drop.node;
  session.Log(std::string(kIdentified) + caller.number);
  session.Log(std::string(kDoorNumber) + drop.door_phone);
  session.Log(std::string(kUser) + user);
  session.Progress(std::string(kIdentified) + caller.number);
  session.Progress(std::string(kDoorNumber) + drop.door_phone);
  session.Progress(std::string(kUser) + user);
  if (mark_outside_window) {
    session.Log(kMarkOutsideLog);
    session.Progress(kMarkOutsideProgress);
  }
}

}  // namespace vexo
