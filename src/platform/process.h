// src/platform/process.h: the process itself, made fit to run whatever its
// host started it with.
#pragma once

namespace vexo {

// Called first thing by main, before any file is opened:
// - standard input, output and error that the program was started without
//   (closed descriptors) are opened on the host's null device, so that no
//   file the program opens takes their place and gets the screen's bytes
//   or is read as the keyboard;
// - a write to a pipe without a reader, and a write past the host's limit
//   on file size, fail as writes (the screen's bytes are dropped; a file's
//   write is a "Disk full" fatal stop) instead of ending the process by a
//   signal, so the run goes on to leave the board's files, or ends with its
//   report.
void PrepareProcess();

}  // namespace vexo
