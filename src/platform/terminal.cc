#include "platform/terminal.h"

namespace vexo {

std::optional<std::string> WhyTermTakesNoCursorMoves(const Environment& env) {
  const std::optional<std::string> term = env.Get("TERM");
  if (!term) return "TERM is not set.";
  if (term->empty() || *term == "dumb") return "TERM is \"" + *term + "\".";
  return std::nullopt;
}

}  // namespace vexo
