// src/run/caller_values.h: the values one caller's run passes from stage to
// stage.
#pragma once
#include <string>

#include "run/node_number.h"

namespace vexo {

// What the board's drop file says about the caller, each line untrimmed.
// All empty when no drop file is read.
struct DropFileValues {
  std::string caller_name, door_phone;
  // The node line, read once as the run's rules ask it; its text as read.
  NodeNumber node;
  std::string door_exchange = {};
};

// What the caller-ID text makes of the caller, decided once when the
// number is made (Classify); the message type and the output menu act on
// it.
enum class CallerClass {
  Local,      // a logon at the board's own keyboard: "(KEYBOARD)"
  Number,     // any other text of two or more characters, blanks included
  Private,    // the text "P"
  OutOfArea,  // the text "O"
  // Empty (no hit in the log) or one character other than "P" and "O":
  // no output menu; the message type takes it as a number.
  None,
};

// The caller as the sysop log shows them.
struct CallerId {
  // The caller-ID text of the last hit, after the one-underscore removal:
  // "Local", "P", "O", or whatever followed "NUMBER: " on the line.
  std::string raw;
  // "Local", "ITS-PRI-VATE", "OUT-OF -AREA" or three hyphen-joined pieces.
  std::string number;
  CallerClass caller_class;
};

}  // namespace vexo
