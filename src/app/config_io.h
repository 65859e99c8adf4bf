// src/app/config_io.h: loading and saving VEXO.CFG for the modes.
#pragma once
#include "core/session.h"

namespace vexo {

// Configuration mode: logs and shows "Reading Configuration file", then
// reads VEXO.CFG when the configuration-present flag is set; otherwise the
// record keeps its start values.
void LoadConfigForEditing(Session& session);

// A run: shows "Reading Configuration file" and reads the configuration
// directory's VEXO.CFG. Returns false after the missing-configuration stop
// (bell, three screen lines, its log line, and the cause on standard error
// as a fatal stop gives it) when the file cannot be opened; the mode then
// runs the closing sequence and ends with exit status 1.
[[nodiscard]] bool LoadConfigForRun(Session& session);

// The save of configuration mode: completes the directories, logs "Saving
// configuration file", writes VEXO.CFG in the current directory, shows
// "   Saved   " centred on row 12 and leaves the cursor on row 19, column 1.
// Throws FatalStop when the file cannot be written.
void SaveConfiguration(Session& session);

}  // namespace vexo
