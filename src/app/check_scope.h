// src/app/check_scope.h: what every check of one /CHECK reads.
#pragma once
#include "app/check_report.h"
#include "config/config_record.h"
#include "core/session.h"

namespace vexo {

// The branches of a run that the toggles let some caller reach.
struct RunBranches {
  bool verify, private_refused, out_of_area_refused, out_of_area_list,
      ignore_list, validation, call_back;
};

RunBranches BranchesOf(const ConfigRecord& config);

// The board's files as they stand, the configuration as VEXO.CFG holds
// it, the session the run's own steps are asked through (what they show
// and write stays in memory), and the report.
struct CheckScope {
  // The mode's session: its configuration directory and the host.
  const Session& session;
  const FileSystem& files;
  Session& aside;
  Report& report;
  const ConfigRecord config;
  const RunBranches branches = BranchesOf(config);
};

}  // namespace vexo
