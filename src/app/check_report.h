// src/app/check_report.h: the report /CHECK writes, one line a finding,
// and the words its lines share.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "config/config_record.h"
#include "core/stops.h"
#include "platform/file_system.h"
#include "platform/host.h"
#include "screens/field_kit.h"

namespace vexo {

// What a line of the report found. A note tells what cannot be checked
// yet and is no fault: it counts as neither a problem nor a warning.
enum class Finding { Ok, Note, Warning, Problem };

// The lines of the report, and how many said "problem" and "warning".
class Report {
 public:
  explicit Report(StandardStreams& out) : out_(out) {}

  // "<finding> <subject>: <what was looked at>: <what was found>[;
  // <advice>]", the finding padded to eight characters; no ": <what was
  // looked at>" when it is empty. Bytes that are not printable ASCII show
  // as \xNN.
  void Line(Finding finding, std::string_view subject,
            std::string_view looked_at, std::string_view found,
            std::string_view advice = {});
  // The last line: "2 problems, 1 warning", or "no problems, no warnings".
  // Returns the exit status, 1 when a line said "problem".
  int End();

 private:
  StandardStreams& out_;
  int problems_ = 0;
  int warnings_ = 0;
};

// A step of the run asked as a run would ask it: the fatal stop it ends
// in, which /CHECK reports rather than ends on; nullopt when it ends
// normally. The one place where /CHECK meets a run's fatal stop.
std::optional<FatalStop> StopOfStep(const std::function<void()>& step);

// What a check looked at: the DOS name and the host path it came to
// ("C:\RG\MISC\ -> /srv/bbs/RG/MISC"); "\"\" (empty)" for no name.
std::string Where(const FileSystem& files, std::string_view dos_name);

// A failure in the sysop's terms: the DOS text, then the host's words in
// brackets.
std::string FailureText(const Failure& failure);

// What stands at a name that is not there: `none`, or the link that leads
// to nothing.
std::string Missing(const HostEntry& entry, std::string_view none);

// Whether a failure to open a file says it is not there (a name a board
// has not written yet), rather than that something else stands there.
bool Absent(const Failure& failure);

std::string Quoted(std::string_view text);

// The name the screens give a toggle value ("Yes", "GAP (DOOR.SYS)"), or
// the number for a value they have no name for.
std::string ValueName(std::int16_t value);

// The field of the screens that edits a configuration string; nullptr for
// none.
const Field* SettingField(ConfigString setting);
// Its label without the padding ("Renegade Misc").
std::string SettingName(ConfigString setting);

}  // namespace vexo
