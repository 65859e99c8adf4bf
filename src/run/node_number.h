// src/run/node_number.h: the node a call is on, as the drop file names it.
#pragma once
#include <string>
#include <string_view>

namespace vexo {

// The drop file's node line, read once and asked by every rule of the run
// that needs the node: the log choice, the logon-line match, the warning
// for a node that is not a number, /CHECK. Blanks and tabs at either end
// do not count; what remains is a number when it is digits only, leading
// zeros not counting ("01" is node 1). Anything else (empty, a blank or a
// tab inside, a letter) is not a number: then every node's logon line is
// taken for this node's, and no log is chosen by the node.
class NodeNumber {
 public:
  // No drop file read: an empty line, not a number.
  NodeNumber() = default;
  explicit NodeNumber(std::string text);

  // The line as read, untrimmed: what the report lines show and the node
  // log's name is made of.
  const std::string& text() const { return text_; }
  bool IsNumber() const { return number_; }
  // The number without its leading zeros ("" for node 0); empty when the
  // node is not a number.
  const std::string& digits() const { return digits_; }

 private:
  std::string text_;
  bool number_ = false;
  std::string digits_;
};

}  // namespace vexo
