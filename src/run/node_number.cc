#include "run/node_number.h"

#include <utility>

namespace vexo {

NodeNumber::NodeNumber(std::string text) : text_(std::move(text)) {
  // A drop file written by hand or by another door may pad the node with
  // blanks or a tab, which DOS itself would show as nothing.
  constexpr std::string_view kPadding = " \t";
  const std::string_view line = text_;
  const std::size_t first = line.find_first_not_of(kPadding);
  if (first == std::string_view::npos) return;
  const std::string_view trimmed =
      line.substr(first, line.find_last_not_of(kPadding) - first + 1);
  if (trimmed.find_first_not_of("0123456789") != std::string_view::npos) return;
  number_ = true;
  const std::size_t significant = trimmed.find_first_not_of('0');
  if (significant != std::string_view::npos)
    digits_ = std::string(trimmed.substr(significant));
}

}  // namespace vexo
