// src/app/check_config.h: /CHECK's look at VEXO.CFG: the file, the area
// code, the toggles, and the settings only some callers meet.
#pragma once
#include <optional>

#include "app/check_scope.h"

namespace vexo {

// The configuration directory's VEXO.CFG read and told: its size, the area
// code and the toggles. nullopt, after a problem line, when it cannot be
// read or is no VEXO.CFG; no other check can be made then.
std::optional<ConfigRecord> CheckConfigFile(const Session& session,
                                            Report& report);

// The validation level and the password, where some caller is validated.
void CheckValidation(const CheckScope& scope);

// The call-back command the board runs, where some caller is called back.
void CheckCallBackCommand(const CheckScope& scope);

}  // namespace vexo
