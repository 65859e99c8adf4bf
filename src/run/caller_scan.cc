#include "run/caller_scan.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <vector>

#include "app/stops.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vexo {
namespace {

constexpr std::string_view kNumberMark = "NUMBER: ";
constexpr std::string_view kKeyboardMark = "(KEYBOARD)";
constexpr std::string_view kLocal = "Local";
constexpr std::string_view kPrivate = "ITS-PRI-VATE";
constexpr std::string_view kOutOfArea = "OUT-OF -AREA";
constexpr std::string_view kReadingLog = " [VEXO]: Reading Renegade Log file";
constexpr std::string_view kReadingProgress = "Now reading Renegade Log file";
constexpr std::string_view kIdentifiedLog =
    " [VEXO]: Caller was identified as ";
constexpr std::string_view kIdentifiedProgress = "Caller was identified as ";
constexpr std::string_view kDoorNumberLog = " [VEXO]: Number in Door file is ";
constexpr std::string_view kDoorNumberProgress = "Number in Door file is ";
constexpr std::string_view kUserLog = " [VEXO]: User name is ";
constexpr std::string_view kUserProgress = "User name is ";
constexpr std::string_view kOnNode = " on Node: ";

// A line shorter than this cannot hold "NUMBER: " at the first position.
constexpr std::size_t kShortestHitLine =
    kFirstHitPosition - 1 + kNumberMark.size();

char AsciiUpper(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

bool MatchesAt(std::string_view line, std::size_t index,
               std::string_view mark) {
  if (line.size() - index < mark.size()) return false;
  for (std::size_t i = 0; i < mark.size(); ++i) {
    if (AsciiUpper(line[index + i]) != mark[i]) return false;
  }
  return true;
}

bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }

// Where a block's line ends stand, and its bytes that begin to tell a mark
// (the colon of "NUMBER: ", the bracket that closes "(KEYBOARD)"), one bit
// a byte. One pass finds all three, sixteen bytes at a time where the
// processor can, so that a log with no hit at all is gone through about as
// fast as it is read: most lines are then passed over by their bits alone.
class BlockMarks {
 public:
  BlockMarks(const char* data, std::size_t size)
      : words_((size + 63) / 64), ends_(words_), colons_(words_), brackets_(words_) {
    std::size_t k = 0;
#if defined(__SSE2__)
    const __m128i cr = _mm_set1_epi8('\r'), lf = _mm_set1_epi8('\n');
    const __m128i colon = _mm_set1_epi8(':'), bracket = _mm_set1_epi8(')');
    for (; k + 64 <= size; k += 64) {
      std::uint64_t e = 0, c = 0, b = 0;
      for (int part = 0; part < 4; ++part) {
        const __m128i v =
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + k + 16 * part));
        const auto bits = [&v](__m128i x) {
          return static_cast<std::uint64_t>(
              static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, x))));
        };
        e |= (bits(cr) | bits(lf)) << (16 * part);
        c |= bits(colon) << (16 * part);
        b |= bits(bracket) << (16 * part);
      }
      ends_[k / 64] = e;
      colons_[k / 64] = c;
      brackets_[k / 64] = b;
    }
#endif
    for (; k < size; ++k) {
      const std::uint64_t bit = std::uint64_t{1} << (k % 64);
      if (IsLineEnd(data[k])) ends_[k / 64] |= bit;
      if (data[k] == ':') colons_[k / 64] |= bit;
      if (data[k] == ')') brackets_[k / 64] |= bit;
    }
  }

  // Index of the last CR or LF in [0, end), or npos.
  std::size_t LastLineEndBefore(std::size_t end) const {
    while (end > 0) {
      const std::size_t word = (end - 1) / 64;
      const std::size_t below = end - word * 64;
      std::uint64_t m = ends_[word];
      if (below < 64) m &= (std::uint64_t{1} << below) - 1;
      if (m != 0) return word * 64 + 63 - static_cast<std::size_t>(std::countl_zero(m));
      end = word * 64;
    }
    return std::string_view::npos;
  }

  // False when the line [start, end) of the block cannot hold a mark at a
  // position where the scan looks.
  bool MayHoldMark(std::size_t start, std::size_t end) const {
    const std::size_t first = start + kFirstHitPosition - 1;
    const std::size_t last = start + kLastHitPosition - 1;
    return Any(colons_, first + 6, std::min(last + 7, end)) ||
           Any(brackets_, first + 9, std::min(last + 10, end));
  }

 private:
  static bool Any(const std::vector<std::uint64_t>& bits, std::size_t from, std::size_t to) {
    for (std::size_t k = from; k < to;) {
      const std::size_t word = k / 64, offset = k % 64;
      const std::size_t span = std::min<std::size_t>(64 - offset, to - k);
      std::uint64_t m = bits[word] >> offset;
      if (span < 64) m &= (std::uint64_t{1} << span) - 1;
      if (m != 0) return true;
      k += span;
    }
    return false;
  }

  std::size_t words_;
  std::vector<std::uint64_t> ends_, colons_, brackets_;
};

// Reads ahead of the scan to the end of the log; a read error is a failure.
Result<bool> AtEndOfLog(TextReader& log) {
  if (!log.AtEnd()) return false;
  // AtEnd answers true on a read error too; ReadLine tells which it was.
  Result<std::string> past = log.ReadLine();
  if (!past && past.failure().kind != FailureKind::InputPastEnd) {
    return past.failure();
  }
  return true;
}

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
    return from < to && std::memchr(line.data() + from, key, to - from) != nullptr;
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
  for (;;) {
    Result<bool> end = AtEndOfLog(log);
    if (!end) return end.failure();
    if (*end) return raw;
    Result<std::string> line = log.ReadLine();
    if (!line) return line.failure();
    if (std::optional<std::string> hit = LastHitInLine(*line)) {
      raw = std::move(*hit);
    }
  }
}

Result<std::string> ScanBackward(RandomReader& log, std::size_t block_bytes) {
  block_bytes = std::max<std::size_t>(block_bytes, 1);
  std::string block, head;
  // Offsets: the line being walked back over ends at `line_end` when
  // `in_line`; everything from `done` on has been looked at.
  std::uint64_t done = log.Size();
  std::uint64_t line_end = 0;
  bool in_line = false;
  std::uint64_t block_start = done;

  // The hit of the line that starts at `start`, looking only at the part of
  // it the forward reader hands out (its first kMaxLineBytes bytes).
  auto check_line =
      [&](std::uint64_t start) -> Result<std::optional<std::string>> {
    const std::uint64_t length = line_end - start;
    if (length < kShortestHitLine) return std::optional<std::string>();
    const std::size_t wanted = static_cast<std::size_t>(
        std::min<std::uint64_t>(length, kMaxLineBytes));
    std::string_view cut;
    if (start + wanted <= block_start + block.size()) {
      cut = std::string_view(block).substr(
          static_cast<std::size_t>(start - block_start), wanted);
    } else {
      // The line runs on into blocks already left behind.
      if (Status read = log.ReadAt(start, wanted, head); !read) {
        return read.failure();
      }
      if (head.size() != wanted) return Failure{FailureKind::InputPastEnd};
      cut = head;
    }
    return LastHitInLine(cut);
  };

  while (done > 0) {
    block_start = done > block_bytes ? done - block_bytes : 0;
    const std::size_t size = static_cast<std::size_t>(done - block_start);
    if (Status read = log.ReadAt(block_start, size, block); !read) {
      return read.failure();
    }
    // A log cut short under the scan (nothing a board does) is a failure,
    // not a silent miss.
    if (block.size() != size) return Failure{FailureKind::InputPastEnd};
    const char* base = block.data();
    const BlockMarks marks(base, size);
    std::size_t i = size;
    while (i > 0) {
      if (!in_line) {
        while (i > 0 && IsLineEnd(base[i - 1])) --i;
        if (i == 0) break;
        in_line = true;
        line_end = block_start + i;
      }
      const std::size_t at = marks.LastLineEndBefore(i);
      if (at == std::string_view::npos) break;  // starts in an earlier block
      in_line = false;
      const bool whole_in_block = line_end <= block_start + size;
      if (whole_in_block &&
          !marks.MayHoldMark(at + 1, static_cast<std::size_t>(line_end - block_start))) {
        i = at;
        continue;
      }
      auto hit = check_line(block_start + at + 1);
      if (!hit) return hit.failure();
      if (*hit) return std::move(**hit);
      i = at;
    }
    done = block_start;
  }
  if (in_line) {
    auto hit = check_line(0);
    if (!hit) return hit.failure();
    if (*hit) return std::move(**hit);
  }
  return std::string();
}

std::string ScanSysopLog(Session& session, std::string_view log_name) {
  Result<RandomReader> random = session.files.OpenRandom(log_name);
  std::optional<TextReader> stream;
  if (!random && random.failure().kind == FailureKind::IllegalFunctionCall) {
    stream = Must(session.files.OpenText(log_name), Unit::SysopLog, Op::Open);
  } else if (!random) {
    throw FatalStop{random.failure(), Unit::SysopLog, Op::Open};
  }
  session.Log(kReadingLog);
  session.Progress(kReadingProgress);
  if (stream) {
    std::string raw = Must(ScanForward(*stream), Unit::SysopLog, Op::Read);
    Must(stream->Close(), Unit::SysopLog, Op::Close);
    return raw;
  }
  std::string raw = Must(ScanBackward(*random), Unit::SysopLog, Op::Read);
  return raw;
}

CallerId Classify(std::string raw, std::string_view area_code) {
  if (raw == kLocal) return {raw, std::string(kLocal)};
  if (!raw.empty() && raw.front() == '_') raw.erase(0, 1);
  std::string number;
  const std::size_t n = raw.size();
  const std::string last = n <= 4 ? raw : raw.substr(n - 4);
  if (n > 7) {
    number = raw.substr(0, 3) + "-" + raw.substr(3, 3) + "-" + last;
  } else {
    number = std::string(area_code) + "-" + raw.substr(0, 3) + "-" + last;
  }
  if (raw == "P") number = kPrivate;
  if (raw == "O") number = kOutOfArea;
  return {std::move(raw), std::move(number)};
}

void ReportCaller(Session& session, const CallerId& caller,
                  const DropFileValues& drop) {
  const std::string user = drop.caller_name + std::string(kOnNode) + drop.node;
  session.Log(std::string(kIdentifiedLog) + caller.number);
  session.Log(std::string(kDoorNumberLog) + drop.door_phone);
  session.Log(std::string(kUserLog) + user);
  session.Progress(std::string(kIdentifiedProgress) + caller.number);
  session.Progress(std::string(kDoorNumberProgress) + drop.door_phone);
  session.Progress(std::string(kUserProgress) + user);
}

}  // namespace vexo
