// src/run/caller_values.h: the values one caller's run passes from stage to
// stage.
#pragma once
#include <string>

namespace vexo {

// What the board's drop file says about the caller, each line untrimmed.
// All empty when no drop file is read.
struct DropFileValues {
  std::string caller_name, door_phone, node, door_exchange;
};

// The caller as the sysop log shows them.
struct CallerId {
  // The caller-ID text of the last hit, after the one-underscore removal:
  // "Local", "P", "O", or whatever followed "NUMBER: " on the line.
  std::string raw;
  // "Local", "ITS-PRI-VATE", "OUT-OF -AREA" or three hyphen-joined pieces.
  std::string number;
};

}  // namespace vexo
