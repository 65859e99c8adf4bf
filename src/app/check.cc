#include "app/check.h"

#include <algorithm>
#include <optional>
#include <string>

#include "app/check_board.h"
#include "app/check_config.h"
#include "app/check_drop_file.h"
#include "app/check_logs.h"
#include "app/check_report.h"
#include "app/check_scope.h"
#include "app/check_trial.h"

namespace vexo {
namespace {

constexpr std::string_view kCheckOption = "/CHECK";
constexpr std::string_view kPathOption = "/PATH=";
constexpr std::string_view kNodeOption = "/NODE=";

// Every check in the order of the report, then the run tried.
// `node_option` is the node /NODE=<n> names, without its leading zeros.
int Check(Session& session, const std::optional<std::string>& node_option) {
  Report report(session.host.streams);
  std::optional<ConfigRecord> config = CheckConfigFile(session, report);
  if (!config) return report.End();
  AsideRun aside(session);
  aside.session().config = *config;
  const CheckScope scope{session, session.host.files, aside.session(), report,
                         std::move(*config)};
  CheckDirectories(scope);
  CheckMessageInput(scope);
  CheckLists(scope);
  const CheckedNode node = CheckDropFile(scope, node_option);
  const BoardLogs logs = CheckLogs(scope, node);
  CheckMainMenu(scope);
  CheckValidation(scope);
  CheckCallBackCommand(scope);
  CheckCallBackBatch(scope);
  TryRun(scope, aside, node, logs);
  return report.End();
}

}  // namespace

bool IsCheckTail(std::string_view tail) {
  return tail.starts_with(kCheckOption);
}

int RunCheck(Session& session, std::string_view tail) {
  // Only the option's leading characters count; then "/PATH=<dir>" (the
  // current directory without it) and "/NODE=<n>", in either order. A
  // directory may hold blanks: it runs to a "/NODE=" after it, or to the
  // end.
  std::string_view rest = tail.substr(std::min(tail.find(' '), tail.size()));
  session.config_dir = ".\\";
  std::optional<std::string> node;
  Report report(session.host.streams);
  for (;;) {
    rest.remove_prefix(std::min(rest.find_first_not_of(' '), rest.size()));
    if (rest.empty()) break;
    if (rest.starts_with(kNodeOption)) {
      const std::size_t end = std::min(rest.find(' '), rest.size());
      node = std::string(
          rest.substr(kNodeOption.size(), end - kNodeOption.size()));
      rest.remove_prefix(end);
      if (!NodeNumberIn(*node)) {
        report.Line(
            Finding::Problem, "/CHECK", "",
            Quoted(std::string(kNodeOption) + *node) + " names no node number",
            "give the node's number, as the board's %N gives it");
        return report.End();
      }
    } else if (rest.starts_with(kPathOption)) {
      const std::size_t end =
          std::min(rest.find(" " + std::string(kNodeOption)), rest.size());
      session.config_dir = AsDirectory(std::string(
          rest.substr(kPathOption.size(), end - kPathOption.size())));
      rest.remove_prefix(end);
    } else {
      report.Line(Finding::Problem, "/CHECK", "",
                  Quoted(rest) + " is neither /PATH= nor /NODE=",
                  "give /CHECK alone for the current directory, or /CHECK "
                  "/PATH=<configuration directory>, and /NODE=<n> before "
                  "the node's first call");
      return report.End();
    }
  }
  return Check(session, node ? NodeNumberIn(*node) : std::nullopt);
}

}  // namespace vexo
