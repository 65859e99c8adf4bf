// src/platform/terminal_posix.h: the streams of a terminal on a POSIX host,
// for the code that opens a Terminal on other descriptors than 0 and 1.
#pragma once
#include "platform/terminal.h"

namespace vexo {

struct TerminalStreams {
  int input_fd = 0;
  int output_fd = 1;
};

}  // namespace vexo
