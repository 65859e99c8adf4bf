// src/app/config_io.h: loading and saving VEXO.CFG for the modes.
#pragma once
#include "core/session.h"

namespace vexo {

// Whether the current directory holds a VEXO.CFG for configuration mode:
// false for whatever keeps it from being opened as a plain file (missing,
// a directory, a FIFO, a device, a loop of links, refused).
[[nodiscard]] bool ConfigPresentForEditing(Session& session);

// The record for configuration mode: VEXO.CFG's when the
// configuration-present flag is set, else the start values it holds; either
// way after the log and progress line "Reading Configuration file". Throws
// FatalStop when the file cannot be read.
void LoadConfigForEditing(Session& session);

// A run: shows "Reading Configuration file" and reads the configuration
// directory's VEXO.CFG. Returns false after the missing-configuration stop
// (bell, three screen lines, its log line, and the cause on standard error
// as a fatal stop gives it, saying what stands there) when the file cannot
// be opened as a plain file, whatever the reason; the mode then runs the
// closing sequence and ends with exit status 1.
[[nodiscard]] bool LoadConfigForRun(Session& session);

// The save of configuration mode: VEXO.CFG in the current directory (the
// one the mode read) holds the record, its directories completed in memory
// too, after the log line "Saving configuration file". Leaves "   Saved   "
// centred on row 12 and the cursor on row 19, column 1. Throws FatalStop
// when the file cannot be written, as when something other than a plain
// file (a FIFO, a device, a directory) has its name.
void SaveConfiguration(Session& session);

}  // namespace vexo
