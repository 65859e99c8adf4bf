// src/core/stops.h: the fatal stop, which ends the program when a file
// operation without a recovery of its own fails.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/result.h"

namespace vexo {

// Where a fatal stop happened: the file (or stage) and the operation. The
// report shows them as the address SSSS:OOOO, so that a developer reading a
// sysop's report knows which operation failed (README, "Fatal stop").
enum class Unit : std::uint16_t {
  Start = 0x0011,  // the daily data file written by /INIT
  ActivityLog = 0x0012,
  Config = 0x0021,
  DailyData = 0x0031,
  SysopLog = 0x0032,
  DropFile = 0x0033,
  OutOfAreaList = 0x0034,
  IgnoreList = 0x0035,
  MessageInput = 0x0036,
  DisplayFile = 0x0037,
  OutputMenu = 0x0038,
  PasswordFile = 0x0039,
};

enum class Op : std::uint16_t {
  Open = 0x0010,
  Create = 0x0020,
  Read = 0x0030,
  Write = 0x0040,
  Close = 0x0050,
  Delete = 0x0060,
};

struct FatalStop {
  Failure failure;
  Unit unit;
  Op op;
};

// The report line without its line ends, e.g.
// "File not found in line 0 of module VEXO     at address 0033:0010".
std::string FatalStopLine(const FatalStop& stop);

// What every line of the program on standard error starts with.
inline constexpr std::string_view kStderrPrefix = "vexo: ";

// `line` with every byte outside printable ASCII (below 0x20, 0x7F and
// above) written as \xNN, two upper-case hex digits: a garbled name cannot
// move the terminal's cursor or change its colours.
std::string PrintableLine(std::string_view line);

// The line, without its line end, that tells the sysop on standard error
// what the DOS text cannot: "vexo: ", the DOS name as the program used it,
// " -> " and the host path where the name came to one, ": " and why (the
// host's words; the DOS text where there are none), e.g.
// "vexo: C:\RG\DOOR.SYS -> /srv/bbs/c/RG/DOOR.SYS: No such file or
// directory". A failure met on no named file is named by `what`.
std::string CauseLine(const Failure& failure, std::string_view what);
// The same for a fatal stop; a failure without a name is named by what its
// unit is ("sysop log").
std::string CauseLine(const FatalStop& stop);

// The value of a result, or a FatalStop for its failure.
template <typename T>
T Must(Result<T> result, Unit unit, Op op) {
  if (!result) throw FatalStop{result.failure(), unit, op};
  return std::move(*result);
}

inline void Must(Status status, Unit unit, Op op) {
  if (!status) throw FatalStop{status.failure(), unit, op};
}

}  // namespace vexo
