// src/app/config_io.h: loading and saving VEXO.CFG for the modes.
#pragma once
#include "core/session.h"

namespace vexo {

// Whether the current directory holds a VEXO.CFG for configuration mode.
// Throws FatalStop when a FIFO, a device or a directory has the name: the
// screens would start from the defaults and the save go into it.
[[nodiscard]] bool ConfigPresentForEditing(Session& session);

// The record for configuration mode: VEXO.CFG's when the
// configuration-present flag is set, else the start values it holds; either
// way after the log and progress line "Reading Configuration file". Throws
// FatalStop when the file cannot be read.
void LoadConfigForEditing(Session& session);

// A run: shows "Reading Configuration file" and reads the configuration
// directory's VEXO.CFG. Returns false after the missing-configuration stop
// (bell, three screen lines, its log line, and the cause on standard error
// as a fatal stop gives it) when the file cannot be opened; the mode then
// runs the closing sequence and ends with exit status 1. A FIFO, a device
// or a directory of that name is no missing file: it throws FatalStop.
[[nodiscard]] bool LoadConfigForRun(Session& session);

// The save of configuration mode: VEXO.CFG in the current directory (the
// one the mode read) holds the record, its directories completed in memory
// too, after the log line "Saving configuration file". Leaves "   Saved   "
// centred on row 12 and the cursor on row 19, column 1. Throws FatalStop
// when the file cannot be written.
void SaveConfiguration(Session& session);

}  // namespace vexo
