#include "run/message_type.h"

#include "core/stops.h"
#include "run/number_lists.h"

namespace vexo {
namespace {

constexpr std::string_view kLogSearching = "Searching for Message output type";
constexpr std::string_view kReadingOoa = "Reading Lists of Out Of Area numbers";
constexpr std::string_view kLogMatched = "Number matched with the list";
constexpr std::string_view kShowMatched = "Number matched with the list";
constexpr std::string_view kReadingIgnore = "Reading Ignore List";

std::string ClassDecision(Session& session, const CallerId& caller,
                          bool verified) {
  ConfigRecord& config = session.config;
  if (verified) return std::string(kAvoidNone);
  if (caller.caller_class == CallerClass::Private) {
    return std::string(config.Is(Toggle::AcceptPrivate, ToggleValue::No)
                           ? kAvoidPvt
                           : kAvoidNone);
  }
  if (caller.caller_class == CallerClass::OutOfArea) {
    return std::string(config.Is(Toggle::AcceptOutOfArea, ToggleValue::No)
                           ? kAvoidOoa
                           : kAvoidNone);
  }
  // A number that is not the one the caller gave the board: the call ends,
  // whatever class the sysop accepts.
  config.Set(Toggle::AcceptNormal, ToggleValue::No);
  config.Set(Toggle::AcceptPrivate, ToggleValue::No);
  config.Set(Toggle::AcceptOutOfArea, ToggleValue::No);
  return std::string(kDoesNotMatch);
}

bool OutOfAreaListHolds(Session& session, std::string_view door_exchange) {
  session.LogAndShow(kReadingOoa);
  bool matched = ReadList(session.host.files, OutOfAreaListFile(session),
                          Unit::OutOfAreaList, [&](std::string_view entry) {
                            return OutOfAreaEntryMatches(entry, door_exchange);
                          });
  if (matched) {
    session.Progress(kShowMatched);
    session.Log(kLogMatched);
  }
  return matched;
}

bool IgnoreListHolds(Session& session, std::string_view caller_number) {
  session.LogAndShow(kReadingIgnore);
  bool matched =
      ReadList(session.host.files, IgnoreListFile(session), Unit::IgnoreList,
               [&](std::string_view entry) { return entry == caller_number; });
  if (matched) session.Log(kLogMatched);
  return matched;
}

}  // namespace

std::string OutOfAreaListFile(const Session& session) {
  return session.InConfigDir(session.config.OutOfAreaListName +
                             std::string(kOutOfAreaExtension));
}

std::string IgnoreListFile(const Session& session) {
  return session.InConfigDir(session.config.IgnoreListName +
                             std::string(kIgnoreExtension));
}

std::string SelectMessageType(Session& session, const CallerId& caller,
                              const DropFileValues& drop) {
  if (caller.caller_class == CallerClass::Local) return std::string(kAvoidNone);
  ConfigRecord& config = session.config;

  const bool verified = drop.door_phone == caller.number ||
                        config.Is(Toggle::VerifyNumber, ToggleValue::No);
  session.Log(kLogSearching);
  std::string type = ClassDecision(session, caller, verified);

  if (config.Is(Toggle::CheckOutOfArea, ToggleValue::Yes)) {
    const bool listed = OutOfAreaListHolds(session, drop.door_exchange);
    if (!listed && caller.caller_class == CallerClass::OutOfArea) {
      type = kNotOoa;
      config.Set(Toggle::AcceptOutOfArea, ToggleValue::No);
    }
  }

  if (config.Is(Toggle::UseIgnoreList, ToggleValue::Yes) &&
      IgnoreListHolds(session, caller.number)) {
    // The sysop vouches for this number: validate a normal or out-of-area
    // caller; a private caller keeps what AcceptPrivate says.
    type = kIgnore;
    config.Set(Toggle::AcceptNormal, ToggleValue::Yes);
    config.Set(Toggle::AcceptOutOfArea, ToggleValue::Yes);
  }
  return type;
}

}  // namespace vexo
