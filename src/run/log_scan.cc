#include "run/log_scan.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/ascii.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vexo {
namespace {

constexpr std::string_view kNumberMark = "NUMBER: ";
constexpr std::string_view kKeyboardMark = "(KEYBOARD)";
// What a keyboard logon gives in place of a caller-ID text.
constexpr std::string_view kLocal = "Local";

// A line shorter than this cannot hold "NUMBER: " at the first position.
constexpr std::size_t kShortestHitLine =
    kFirstHitPosition - 1 + kNumberMark.size();

bool MatchesAt(std::string_view line, std::size_t index,
               std::string_view mark) {
  if (line.size() - index < mark.size()) return false;
  for (std::size_t i = 0; i < mark.size(); ++i) {
    if (AsciiUpper(line[index + i]) != mark[i]) return false;
  }
  return true;
}

bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }

// Where a block's line ends stand, and where a mark may end its telling
// part: a colon after an R ("NUMBER:") or a closing bracket after a D
// ("(KEYBOARD)"), either case. One bit a byte, found sixteen bytes at a
// time where the processor can, so that a log with no hit is gone through
// about as fast as it is read: a line is looked at only when it holds such
// a byte where a mark could stand.
class BlockMarks {
 public:
  BlockMarks(std::string_view block)
      : ends_((block.size() + 63) / 64), candidates_(ends_.size()) {
    const char* data = block.data();
    const std::size_t size = block.size();
    // The byte before the block is not known here: its first byte may
    // complete a mark all the same.
    std::uint64_t carry = 1;
    std::size_t k = 0;
#if defined(__SSE2__)
    const __m128i cr = _mm_set1_epi8('\r'), lf = _mm_set1_epi8('\n');
    const __m128i colon = _mm_set1_epi8(':'), bracket = _mm_set1_epi8(')');
    const __m128i upper_r = _mm_set1_epi8('R'), lower_r = _mm_set1_epi8('r');
    const __m128i upper_d = _mm_set1_epi8('D'), lower_d = _mm_set1_epi8('d');
    for (; k + 64 <= size; k += 64) {
      std::uint64_t e = 0, c = 0, b = 0, r = 0, d = 0;
      for (int part = 0; part < 4; ++part) {
        const __m128i v = _mm_loadu_si128(
            reinterpret_cast<const __m128i*>(data + k + 16 * part));
        const auto bits = [&v](__m128i x, __m128i y) {
          return static_cast<std::uint64_t>(
              static_cast<std::uint32_t>(_mm_movemask_epi8(
                  _mm_or_si128(_mm_cmpeq_epi8(v, x), _mm_cmpeq_epi8(v, y)))));
        };
        const int shift = 16 * part;
        e |= bits(cr, lf) << shift;
        c |= bits(colon, colon) << shift;
        b |= bits(bracket, bracket) << shift;
        r |= bits(upper_r, lower_r) << shift;
        d |= bits(upper_d, lower_d) << shift;
      }
      ends_[k / 64] = e;
      candidates_[k / 64] = (c & ((r << 1) | carry)) | (b & ((d << 1) | carry));
      // Both letters share the carry: a colon after a D or a bracket after
      // an R is a candidate too, which only costs a look.
      carry = ((r | d) >> 63) & 1;
    }
#endif
    for (; k < size; ++k) {
      const std::uint64_t bit = std::uint64_t{1} << (k % 64);
      const char byte = data[k];
      if (IsLineEnd(byte)) ends_[k / 64] |= bit;
      if ((byte == ':' || byte == ')') && carry) candidates_[k / 64] |= bit;
      carry =
          (byte == 'R' || byte == 'r' || byte == 'D' || byte == 'd') ? 1 : 0;
    }
  }

  // Index of the last bit set in [0, end) of `bits`, or npos.
  static std::size_t LastBefore(const std::vector<std::uint64_t>& bits,
                                std::size_t end) {
    while (end > 0) {
      const std::size_t word = (end - 1) / 64;
      const std::size_t below = end - word * 64;
      std::uint64_t m = bits[word];
      if (below < 64) m &= (std::uint64_t{1} << below) - 1;
      if (m != 0)
        return word * 64 + 63 - static_cast<std::size_t>(std::countl_zero(m));
      end = word * 64;
    }
    return std::string_view::npos;
  }

  std::size_t LastLineEndBefore(std::size_t end) const {
    return LastBefore(ends_, end);
  }
  std::size_t LastCandidateBefore(std::size_t end) const {
    return LastBefore(candidates_, end);
  }

 private:
  std::vector<std::uint64_t> ends_, candidates_;
};

// Offsets within a line where the telling byte of a mark stands when the
// mark begins at one of the positions the scan looks at.
constexpr std::size_t kColonFirst = kFirstHitPosition - 1 + 6;
constexpr std::size_t kColonLast = kLastHitPosition - 1 + 6;
constexpr std::size_t kBracketFirst = kFirstHitPosition - 1 + 9;
constexpr std::size_t kBracketLast = kLastHitPosition - 1 + 9;

}  // namespace

std::optional<std::string> LastHitInLine(std::string_view line) {
  if (line.size() < kShortestHitLine) return std::nullopt;
  // From the highest position down, so the first match found is the one the
  // forward rule would keep; the two marks never match at one position.
  // Each mark is first known by one byte ("NUMBER: " by its colon, 6 bytes
  // in, "(KEYBOARD)" by its bracket, 9 in), which turns most lines away.
  const std::size_t first = kFirstHitPosition - 1;
  const std::size_t last = std::min(kLastHitPosition - 1, line.size() - 1);
  // Most lines hold neither mark's key byte where a mark could stand.
  auto holds = [&](std::size_t offset, char key) {
    const std::size_t from = first + offset;
    const std::size_t to = std::min(last + offset + 1, line.size());
    return from < to &&
           std::memchr(line.data() + from, key, to - from) != nullptr;
  };
  if (!holds(6, ':') && !holds(9, ')')) return std::nullopt;
  for (std::size_t index = last + 1; index-- > first;) {
    const std::size_t rest = line.size() - index;
    if (rest >= kKeyboardMark.size() && line[index + 9] == ')' &&
        MatchesAt(line, index, kKeyboardMark)) {
      return std::string(kLocal);
    }
    if (rest >= kNumberMark.size() && line[index + 6] == ':' &&
        MatchesAt(line, index, kNumberMark)) {
      return std::string(line.substr(index + kNumberMark.size()));
    }
  }
  return std::nullopt;
}

Result<std::string> ScanForward(TextReader& log) {
  std::string raw;
  // A read error is no end: the ReadLine meets it and fails the scan.
  while (!log.AtEnd()) {
    Result<std::string> line = log.ReadLine();
    if (!line) return line.failure();
    if (std::optional<std::string> hit = LastHitInLine(*line)) {
      raw = std::move(*hit);
    }
  }
  return raw;
}

Result<std::string> ScanBackward(RandomReader& log, std::size_t block_bytes) {
  block_bytes = std::max<std::size_t>(block_bytes, 1);
  std::string chunk, head;

  // Start of the line that holds the byte at `at`, when no line end stands
  // between `known_from` and `at`: the start found last time serves again,
  // so a huge line is walked back over once, not once per byte in it.
  std::uint64_t known_start = 0, known_from = 0;
  bool known = false;
  auto line_start_before = [&](std::uint64_t at) -> Result<std::uint64_t> {
    if (known && known_start <= at && at <= known_from) return known_start;
    std::uint64_t end = at;
    while (end > 0) {
      const std::uint64_t from = end > block_bytes ? end - block_bytes : 0;
      if (Status read =
              log.ReadAt(from, static_cast<std::size_t>(end - from), chunk);
          !read) {
        return read.failure();
      }
      if (chunk.size() != end - from) return Failure{FailureKind::InputPastEnd};
      const std::size_t last = chunk.find_last_of("\r\n");
      if (last != std::string::npos) {
        end = from + last + 1;
        break;
      }
      end = from;
    }
    known = true;
    known_start = end;
    known_from = at;
    return end;
  };

  std::uint64_t done = log.Size();
  while (done > 0) {
    const std::uint64_t block_start =
        done > block_bytes ? done - block_bytes : 0;
    const std::size_t size = static_cast<std::size_t>(done - block_start);
    Result<std::string_view> view = log.View(block_start, size);
    if (!view) return view.failure();
    // A log cut short under the scan (nothing a board does) is a failure,
    // not a silent miss.
    if (view->size() != size) return Failure{FailureKind::InputPastEnd};
    const std::string_view block = *view;
    const BlockMarks marks(block);

    // From the last candidate down: the first line found to hold a hit is
    // the last line of the log that holds one.
    std::size_t below = size;
    while (below > 0) {
      const std::size_t k = marks.LastCandidateBefore(below);
      if (k == std::string_view::npos) break;
      below = k;
      std::uint64_t start;
      if (const std::size_t e = marks.LastLineEndBefore(k);
          e != std::string_view::npos) {
        start = block_start + e + 1;
      } else {
        Result<std::uint64_t> found = line_start_before(block_start + k);
        if (!found) return found.failure();
        start = *found;
      }
      const std::uint64_t offset = block_start + k - start;
      const bool colon = block[k] == ':';
      if (colon ? (offset < kColonFirst || offset > kColonLast)
                : (offset < kBracketFirst || offset > kBracketLast)) {
        continue;
      }
      // The line as the forward reader hands it out: up to its first line
      // end, at most kMaxLineBytes.
      std::string_view line;
      const std::uint64_t block_end = block_start + size;
      if (start >= block_start && start + kMaxLineBytes <= block_end) {
        line = block.substr(static_cast<std::size_t>(start - block_start),
                            kMaxLineBytes);
      } else if (start >= block_start && block_end == log.Size()) {
        line = block.substr(static_cast<std::size_t>(start - block_start));
      } else {
        if (Status read = log.ReadAt(start, kMaxLineBytes, head); !read)
          return read.failure();
        line = head;
      }
      line = line.substr(0, std::min(line.size(), line.find_first_of("\r\n")));
      if (std::optional<std::string> hit = LastHitInLine(line))
        return std::move(*hit);
      // The whole line is done: go on before it.
      if (start <= block_start) break;
      below = static_cast<std::size_t>(start - block_start);
    }
    done = block_start;
  }
  return std::string();
}

}  // namespace vexo
