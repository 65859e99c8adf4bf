#include "app/check_trial.h"

#include <string>

#include "app/config_io.h"
#include "core/activity_log.h"
#include "run/caller_run.h"
#include "run/daily_data.h"
#include "run/output_menu.h"

namespace vexo {
namespace {

constexpr std::string_view kSubject = "Next run";

// What the board does with the menu a run wrote.
std::string_view MenuText(const std::optional<std::string>& menu,
                          const ConfigRecord& config) {
  if (!menu) return "no menu: the board goes on as the logon menu says";
  switch (ReadMenuVariant(*menu, config.At(Toggle::CbvDoorFileType))) {
    case MenuVariant::Validated:
      return "validates the caller";
    case MenuVariant::EndCall:
      return "ends the call";
    case MenuVariant::CallBack:
      return "calls the caller back";
    case MenuVariant::None:
    case MenuVariant::DisplayOnly:
      break;
  }
  return "shows the display file only";
}

// The line when no call is on the node: what a run would read now is no
// caller's, so the node's latest logon line is named instead.
void NoCallNow(const CheckScope& scope, const CheckedNode& node,
               const BoardLogs& logs) {
  std::string finding = "no call is on " + node.Name() + " now (" +
                        (logs.idle ? "its log holds no logon line yet"
                                   : "its log is there only while it runs") +
                        ")";
  if (const LogLook* latest = logs.LatestLogon()) {
    finding +=
        "; its latest logon line is " + LogonLineAt(scope.files, *latest);
  } else {
    finding += "; no log holds a logon line of it yet";
  }
  scope.report.Line(Finding::Note, kSubject,
                    Where(scope.files, logs.node_log.name), finding,
                    "a run during a call reads that call's logon line in the "
                    "node's log");
}

// The line for a run that ended in `stop`.
void Stopped(const CheckScope& scope, const CheckedNode& node,
             const BoardLogs& logs, const FatalStop& stop) {
  const std::string where = Where(scope.files, OutputMenuFile(scope.config));
  const Failure& failure = stop.failure;
  if (logs.stopped && failure.dos_name == logs.node_log.name &&
      Absent(failure)) {
    NoCallNow(scope, node, logs);
  } else if (logs.Told(failure.dos_name, failure)) {
    scope.report.Line(Finding::Note, kSubject, where,
                      "not tried to its end: a run stops on " +
                          failure.dos_name + ", as said above");
  } else {
    scope.report.Line(
        Finding::Problem, kSubject, where,
        "a run now stops: " + FatalStopLine(stop) + "; " + CauseLine(stop),
        "see the lines above");
  }
}

// The line for a run that ended normally.
void Ended(const CheckScope& scope, const AsideRun& aside,
           const CheckedNode& node, const BoardLogs& logs,
           const CallerRunOutcome& outcome) {
  const std::string menu = OutputMenuFile(scope.config);
  const std::string where = Where(scope.files, menu);
  if (logs.idle || logs.stopped) {
    NoCallNow(scope, node, logs);
    return;
  }
  if (logs.strange) {
    scope.report.Line(Finding::Note, kSubject, where,
                      "a run now takes the caller ID of another node's call: " +
                          node.Named() + ", which no log of the board shows");
    return;
  }
  std::string finding = "the latest caller is " + outcome.caller.number + ", " +
                        outcome.message_type;
  if (!outcome.section_found) finding += " (no such section)";
  finding += "; menu " + scope.config.OutputMenuName + " " +
             std::string(MenuText(aside.files().Kept(menu), scope.config));
  scope.report.Line(outcome.section_found ? Finding::Ok : Finding::Warning,
                    kSubject, where,
                    finding + " (tried with the writes kept in memory)");
}

}  // namespace

AsideRun::AsideRun(const Session& session)
    : overlay_(session.host.files),
      session_(Host{overlay_, session.host.env, session.host.clock, discarded_,
                    no_log_, session.host.processors},
               hidden_) {
  session_.config_dir = session.config_dir;
}

void TryRun(const CheckScope& scope, const AsideRun& aside,
            const CheckedNode& node, const BoardLogs& logs) {
  if (!node.unwritten_drop_file.empty()) {
    // Before the first call: the run would stop on the drop file at once.
    scope.report.Line(
        Finding::Note, kSubject, Where(scope.files, node.unwritten_drop_file),
        "not tried: a run needs the drop file, then " +
            (node.number ? node.Name() + "'s logon line in " +
                               UsualSysopLog(scope.config, node.text)
                         : std::string("the logon line of its node")));
    return;
  }
  Session& run = scope.aside;
  bool loaded = false;
  CallerRunOutcome outcome;
  if (const std::optional<FatalStop> stop = StopOfStep([&] {
        run.log.Open(run.host.files, run.host.clock,
                     run.InConfigDir(kActivityLogName));
        loaded = LoadConfigForRun(run);
        if (!loaded) return;
        outcome = RunCallerIdentification(run);
        run.log.Close();
      })) {
    Stopped(scope, node, logs, *stop);
    return;
  }
  if (loaded) Ended(scope, aside, node, logs, outcome);
}

}  // namespace vexo
