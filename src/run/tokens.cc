#include "run/tokens.h"

#include <deque>
#include <vector>

namespace vexo {
namespace {

// The unscanned rest of a line as pieces, the front piece last: a
// replacement puts its value in front without copying what follows it, so
// that a line full of tokens costs no more than the text it grows into.
class UnscannedPieces {
 public:
  explicit UnscannedPieces(std::string_view line) {
    if (!line.empty()) pieces_.push_back(line);
  }
  bool Empty() const { return pieces_.empty(); }
  char Front() const { return pieces_.back().front(); }
  // Whether the rest begins with `token`, letters compared in upper case.
  bool StartsWith(std::string_view token) const {
    std::size_t matched = 0;
    for (auto piece = pieces_.rbegin(); piece != pieces_.rend(); ++piece) {
      for (char c : *piece) {
        if (AsciiUpper(c) != token[matched]) return false;
        if (++matched == token.size()) return true;
      }
    }
    return false;
  }
  // Drops `count` bytes from the front; there are at least that many.
  void Drop(std::size_t count) {
    while (count > 0) {
      std::string_view& front = pieces_.back();
      std::size_t take = std::min(count, front.size());
      front.remove_prefix(take);
      count -= take;
      if (front.empty()) pieces_.pop_back();
    }
  }
  void Prepend(std::string_view text) {
    if (!text.empty()) pieces_.push_back(text);
  }
  void MoveFrontTo(std::string& out) {
    out += Front();
    Drop(1);
  }
  void AppendAllTo(std::string& out) {
    for (auto piece = pieces_.rbegin(); piece != pieces_.rend(); ++piece) {
      out.append(*piece);
    }
    pieces_.clear();
  }

 private:
  std::vector<std::string_view> pieces_;
};

}  // namespace

std::string_view WithoutLeadingBlanks(std::string_view text) {
  std::size_t start = 0;
  while (start < text.size() && text[start] == ' ') ++start;
  return text.substr(start);
}

std::string ScanTokens(std::string_view line, std::span<const Token> tokens) {
  const std::size_t n = line.size();
  std::string out;  // the scanned part: positions before the current one
  std::deque<std::string> values;  // keeps inserted values alive
  UnscannedPieces rest(line);
  // How many bytes at the front of the rest were put in by replacements.
  std::size_t inserted = 0;
  while (out.size() < n && !rest.Empty()) {
    if (rest.Front() == '#') {
      for (const Token& token : tokens) {
        if (rest.Empty() || !rest.StartsWith(token.text)) continue;
        if (token.template_only && inserted > 0) continue;
        rest.Drop(token.text.size());
        inserted =
            inserted > token.text.size() ? inserted - token.text.size() : 0;
        const std::string& value = values.emplace_back(token.value());
        rest.Prepend(value);
        inserted += value.size();
      }
    }
    if (!rest.Empty()) {
      rest.MoveFrontTo(out);
      if (inserted > 0) --inserted;
    }
  }
  rest.AppendAllTo(out);
  return out;
}

}  // namespace vexo
