// src/app/check_drop_file.h: /CHECK's look at the drop file, and the node
// the checks after it are for.
#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "app/check_scope.h"
#include "run/node_number.h"

namespace vexo {

// The node number `text` holds as a run reads the drop file's, without
// its leading zeros. nullopt when it holds none: a run then takes any
// node's logon line for this caller's.
std::optional<std::string> NodeNumberIn(std::string_view text);

// The node the checks are for: the drop file's, as a run reads it; before
// the board's first call on the node (no drop file yet) the one /NODE=<n>
// names; else none, and the checks that need one say so.
struct CheckedNode {
  enum class From { DropFile, Option, Nowhere } from = From::Nowhere;
  std::string text;                   // as a run gets it
  std::optional<std::string> number;  // NodeNumberIn(text)
  // The report line's subject and place for what names the node.
  std::string subject, where;
  // The drop file a run needs and the board has not written yet (it could
  // not be read); empty when it could be.
  std::string unwritten_drop_file = {};
  // The node as the run's rules ask it: the log choice, the logon lines.
  NodeNumber node{text};

  // "node 7", or "some node" for a node that is no number, whose logon
  // line a run takes from any node.
  std::string Name() const { return number ? "node " + *number : "some node"; }
  // "the drop file says node 7", "/NODE=7 names node 7".
  std::string Named() const {
    if (from == From::Option) return "/NODE=" + text + " names " + Name();
    return "the drop file says " + Name();
  }
};

// The drop file read as a run reads it: its node, the caller's name and
// the telephone number's form. `node_option` is the node /NODE=<n> names,
// without its leading zeros.
CheckedNode CheckDropFile(const CheckScope& scope,
                          const std::optional<std::string>& node_option);

}  // namespace vexo
