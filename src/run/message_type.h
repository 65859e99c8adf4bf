// src/run/message_type.h: which section of the message input file the
// caller is shown, and what the board is to do with the caller.
#pragma once
#include <string>
#include <string_view>

#include "core/session.h"
#include "run/caller_values.h"

namespace vexo {

// The section headers a run can choose, as the message input file names
// them (upper case).
inline constexpr std::string_view kAvoidNone = "MESSAGE AVOID_NONE";
inline constexpr std::string_view kAvoidPvt = "MESSAGE AVOID_PVT";
inline constexpr std::string_view kAvoidOoa = "MESSAGE AVOID_OOA";
inline constexpr std::string_view kDoesNotMatch = "MESSAGE DOES_NOT_MATCH";
inline constexpr std::string_view kNotOoa = "MESSAGE NOT_OOA";
inline constexpr std::string_view kIgnore = "MESSAGE IGNORE";

// The two lists in the configuration directory: OutOfAreaListName and
// IgnoreListName with these.
inline constexpr std::string_view kOutOfAreaExtension = ".OOA";
inline constexpr std::string_view kIgnoreExtension = ".IGN";

// The DOS names of the two lists, as a run reads them.
std::string OutOfAreaListFile(const Session& session);
std::string IgnoreListFile(const Session& session);

// The message type for the caller: from the caller's class, whether the
// door phone number agrees with the caller number (when VerifyNumber asks
// for it), the out-of-area list (CheckOutOfArea) and the ignore list
// (UseIgnoreList), both in the configuration directory. Sets AcceptNormal,
// AcceptPrivate and AcceptOutOfArea of session.config in memory where the
// outcome decides the caller's fate. A local logon gets AVOID_NONE at once,
// with nothing logged and no list read. Throws FatalStop when a list that
// is to be read cannot be.
std::string SelectMessageType(Session& session, const CallerId& caller,
                              const DropFileValues& drop);

}  // namespace vexo
