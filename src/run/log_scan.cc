#include "run/log_scan.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstring>
#include <new>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/ascii.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define VEXO_SCAN_X86 1
#endif

namespace vexo {
namespace {

constexpr std::string_view kNumberMark = "NUMBER: ";
constexpr std::string_view kKeyboardMark = "(KEYBOARD)";
constexpr std::string_view kLogonMark = "LOGON NODE ";
constexpr std::string_view kLocal = "Local";
constexpr std::size_t kNpos = static_cast<std::size_t>(-1);

// Offsets within a line of the first and last place a hit may begin.
constexpr std::size_t kFirstHitIndex = kFirstHitPosition - 1;
constexpr std::size_t kLastHitIndex = kLastHitPosition - 1;

// Each mark is told by its last telling byte: the colon of "NUMBER: " (the
// blank after it is checked with it) and the bracket of "(KEYBOARD)".
constexpr std::size_t kColonAt = 6;
constexpr std::size_t kBracketAt = 9;
// A logon line is told by the N that ends "Logon", with a blank and the N
// of "node" after it; its line may start only an even number of bytes
// (colour codes) before the L.
constexpr std::size_t kLogonAt = 4;
// The highest offset within a line of a telling byte that can still be
// part of a hit, and of one that can be part of any mark in the cut line.
constexpr std::size_t kLastWindowTell = kLastHitIndex + kBracketAt;
constexpr std::size_t kLastLineTell = kMaxLineBytes - 1;

bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The telling byte's kind, by the byte itself.
enum class Tell { kNumber, kKeyboard, kLogon };
Tell TellAt(char c) {
  return c == ':' ? Tell::kNumber : c == ')' ? Tell::kKeyboard : Tell::kLogon;
}

// What a segment's scan still looks for: every mark (until one outside the
// window is known), hits and logon lines, or logon lines alone (once the
// last hit is known).
enum class Want { kEverything, kHitsAndLogons, kLogons };

// Whether the bytes at `p` spell `mark`, a-z in either case.
bool SpellsMark(const char* p, std::string_view mark) {
  for (std::size_t i = 0; i < mark.size(); ++i) {
    if (AsciiUpper(p[i]) != mark[i]) return false;
  }
  return true;
}

bool MatchesAt(std::string_view line, std::size_t index,
               std::string_view mark) {
  return index <= line.size() && line.size() - index >= mark.size() &&
         SpellsMark(line.data() + index, mark);
}

// ---------------------------------------------------------------------------
// Vector kernels. Both search a buffer backwards over [lo, hi) and return an
// index or kNpos; they may read 128 bytes before p + lo and 64 after
// p + hi, which the chunk buffer keeps readable. The filter lets through the
// telling byte of every mark and little else: a colon with a blank after
// it, an R before it and an N six bytes back, or a closing bracket with a
// D before it and an opening bracket nine bytes back. A log line
// ("08:15:02  Node 1  Read message ...") almost never passes even its
// first step, so most of the log costs two loads and three compares per
// vector.

// The line ends among the 128 bytes before a telling byte: bit i of
// `below[0]` stands for the byte 128 - i before it, of `below[1]` for the
// byte 64 - i before it.
// Most lines are short, so this finds the line's start without a search.
// Each telling byte looks at its own 128 bytes: masks of 64-byte blocks
// shared by the telling bytes of neighbouring lines cost more than they
// save where a block holds at most one (a log of logons with the mark at
// column 66), measured with AVX2.
struct EndsBefore {
  std::uint64_t below[2];
};

std::size_t Highest64(std::uint64_t bits) {
  return 63 - static_cast<std::size_t>(std::countl_zero(bits));
}

// Whether the telling byte at `k`, with `ends` before it, is one the scan
// must look at. A mark's line must start where the mark begins at a
// position in the window, unless marks anywhere are wanted; a logon line's
// an even number of bytes before its L (more than 128 bytes before the
// telling byte is left to the scan). Near the buffer's start the line may
// start with the buffer: say yes.
bool Wanted(Tell tell, std::size_t k, const EndsBefore& ends, Want want) {
  if (tell != Tell::kLogon && want == Want::kEverything) return true;
  if (k < 128) return true;
  std::size_t back_to_end;
  if (ends.below[1] != 0) {
    back_to_end = 64 - Highest64(ends.below[1]);
  } else if (ends.below[0] != 0) {
    back_to_end = 128 - Highest64(ends.below[0]);
  } else {
    return tell == Tell::kLogon;
  }
  if (tell == Tell::kLogon)
    return back_to_end > kLogonAt && (back_to_end - 1 - kLogonAt) % 2 == 0;
  const std::size_t back = tell == Tell::kNumber ? kColonAt : kBracketAt;
  return back_to_end > kFirstHitIndex + back &&
         back_to_end <= kLastHitIndex + back + 1;
}

// `last_candidate` gives the highest telling byte in [lo, hi) with the
// line ends before it, of those `want` asks for.
struct Kernels {
  std::size_t (*last_candidate)(const char* p, std::size_t lo, std::size_t hi,
                                Want want, EndsBefore& ends);
  std::size_t (*last_line_end)(const char* p, std::size_t lo, std::size_t hi);
};

#if defined(VEXO_SCAN_X86)

// Index of the highest set bit of `bits` (nonzero) in a block at `base`.
std::size_t Highest(std::size_t base, std::uint32_t bits) {
  return base + 31 - static_cast<std::size_t>(std::countl_zero(bits));
}

// Bits for the bytes of a block of `width` starting at `b` that lie below
// `hi`.
std::uint32_t Below(std::size_t b, std::size_t hi, std::size_t width) {
  return hi - b >= width ? ~std::uint32_t{0}
                         : (std::uint32_t{1} << (hi - b)) - 1;
}

namespace sse2 {

__m128i Load(const char* p) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}
__m128i Is(__m128i v, char c) { return _mm_cmpeq_epi8(v, _mm_set1_epi8(c)); }
std::uint32_t Bits(__m128i v) {
  return static_cast<std::uint32_t>(_mm_movemask_epi8(v));
}

__m128i Ends(const char* p) {
  const __m128i v = Load(p);
  return _mm_or_si128(Is(v, '\r'), Is(v, '\n'));
}

__m128i Folded(const char* p) {
  return _mm_or_si128(Load(p), _mm_set1_epi8(0x20));
}

// First step: a colon before a blank, a closing bracket, or an N between
// a blank and an N; with `logons`, the last alone.
__m128i FirstStep(const char* p, bool logons) {
  const __m128i v = Load(p);
  const __m128i blank_after = Is(Load(p + 1), ' ');
  const __m128i n_blank_n =
      _mm_and_si128(_mm_and_si128(Is(_mm_or_si128(v, _mm_set1_epi8(0x20)), 'n'),
                                  Is(Folded(p + 2), 'n')),
                    blank_after);
  if (logons) return n_blank_n;
  return _mm_or_si128(
      _mm_or_si128(_mm_and_si128(Is(v, ':'), blank_after), Is(v, ')')),
      n_blank_n);
}

// Second step over a block whose first step found something.
std::uint32_t SecondStep(const char* p, __m128i first) {
  const __m128i before = Folded(p - 1);
  const __m128i colon =
      _mm_and_si128(Is(before, 'r'), Is(Folded(p - kColonAt), 'n'));
  const __m128i bracket =
      _mm_and_si128(Is(before, 'd'), Is(Load(p - kBracketAt), '('));
  const __m128i logon =
      _mm_and_si128(Is(before, 'o'), Is(Folded(p - kLogonAt), 'l'));
  const __m128i v = Load(p);
  const __m128i is_colon = Is(v, ':'), is_bracket = Is(v, ')');
  const __m128i ok =
      _mm_or_si128(_mm_or_si128(_mm_and_si128(is_colon, colon),
                                _mm_and_si128(is_bracket, bracket)),
                   _mm_andnot_si128(_mm_or_si128(is_colon, is_bracket), logon));
  return Bits(_mm_and_si128(first, ok));
}

EndsBefore EndsBelow(const char* q) {
  EndsBefore e;
  for (int half = 0; half < 2; ++half) {
    const char* b = q - 128 + 64 * half;
    e.below[half] = static_cast<std::uint64_t>(Bits(Ends(b))) |
                    static_cast<std::uint64_t>(Bits(Ends(b + 16))) << 16 |
                    static_cast<std::uint64_t>(Bits(Ends(b + 32))) << 32 |
                    static_cast<std::uint64_t>(Bits(Ends(b + 48))) << 48;
  }
  return e;
}

// Of the telling bytes `m` of the block at `at`, from the highest, the
// first the scan must look at.
inline std::size_t Pick(const char* p, std::size_t at, std::uint32_t m,
                        Want want, EndsBefore& ends) {
  while (m != 0) {
    const std::size_t k = Highest(at, m);
    ends = EndsBelow(p + k);
    if (Wanted(TellAt(p[k]), k, ends, want)) return k;
    m &= ~(std::uint32_t{1} << (k - at));
  }
  return kNpos;
}

std::size_t LastCandidate(const char* p, std::size_t lo, std::size_t hi,
                          Want want, EndsBefore& ends) {
  const bool logons = want == Want::kLogons;
  while (hi - lo >= 64) {
    const std::size_t b = hi - 64;
    __m128i first[4];
    for (int i = 0; i < 4; ++i) first[i] = FirstStep(p + b + 16 * i, logons);
    const __m128i any = _mm_or_si128(_mm_or_si128(first[0], first[1]),
                                     _mm_or_si128(first[2], first[3]));
    if (Bits(any) != 0) {
      for (int i = 3; i >= 0; --i) {
        const std::size_t at = b + 16 * static_cast<std::size_t>(i);
        if (const std::uint32_t m = SecondStep(p + at, first[i])) {
          const std::size_t k = Pick(p, at, m, want, ends);
          if (k != kNpos) return k;
        }
      }
    }
    hi = b;
  }
  while (hi > lo) {
    const std::size_t b = hi - lo >= 16 ? hi - 16 : lo;
    const std::uint32_t m =
        SecondStep(p + b, FirstStep(p + b, logons)) & Below(b, hi, 16);
    if (m != 0) {
      const std::size_t k = Pick(p, b, m, want, ends);
      if (k != kNpos) return k;
    }
    hi = b;
  }
  return kNpos;
}

std::size_t LastLineEnd(const char* p, std::size_t lo, std::size_t hi) {
  while (hi - lo >= 64) {
    const std::size_t b = hi - 64;
    __m128i ends[4];
    for (int i = 0; i < 4; ++i) ends[i] = Ends(p + b + 16 * i);
    const __m128i any = _mm_or_si128(_mm_or_si128(ends[0], ends[1]),
                                     _mm_or_si128(ends[2], ends[3]));
    if (Bits(any) != 0) {
      for (int i = 3; i >= 0; --i) {
        if (const std::uint32_t m = Bits(ends[i]))
          return Highest(b + 16 * static_cast<std::size_t>(i), m);
      }
    }
    hi = b;
  }
  while (hi > lo) {
    const std::size_t b = hi - lo >= 16 ? hi - 16 : lo;
    const std::uint32_t m = Bits(Ends(p + b)) & Below(b, hi, 16);
    if (m != 0) return Highest(b, m);
    hi = b;
  }
  return kNpos;
}

}  // namespace sse2

// The same two kernels 32 bytes a vector, for processors that have AVX2.
namespace avx2 {

#define VEXO_AVX2 __attribute__((target("avx2")))

VEXO_AVX2 inline __m256i Load(const char* p) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}
VEXO_AVX2 inline __m256i Is(__m256i v, char c) {
  return _mm256_cmpeq_epi8(v, _mm256_set1_epi8(c));
}
VEXO_AVX2 inline std::uint32_t Bits(__m256i v) {
  return static_cast<std::uint32_t>(_mm256_movemask_epi8(v));
}

VEXO_AVX2 inline __m256i Ends(const char* p) {
  const __m256i v = Load(p);
  return _mm256_or_si256(Is(v, '\r'), Is(v, '\n'));
}

VEXO_AVX2 inline __m256i Folded(const char* p) {
  return _mm256_or_si256(Load(p), _mm256_set1_epi8(0x20));
}

VEXO_AVX2 inline __m256i FirstStep(const char* p, bool logons) {
  const __m256i v = Load(p);
  const __m256i blank_after = Is(Load(p + 1), ' ');
  const __m256i n_blank_n = _mm256_and_si256(
      _mm256_and_si256(Is(_mm256_or_si256(v, _mm256_set1_epi8(0x20)), 'n'),
                       Is(Folded(p + 2), 'n')),
      blank_after);
  if (logons) return n_blank_n;
  return _mm256_or_si256(
      _mm256_or_si256(_mm256_and_si256(Is(v, ':'), blank_after), Is(v, ')')),
      n_blank_n);
}

VEXO_AVX2 inline std::uint32_t SecondStep(const char* p, __m256i first) {
  const __m256i before = Folded(p - 1);
  const __m256i colon =
      _mm256_and_si256(Is(before, 'r'), Is(Folded(p - kColonAt), 'n'));
  const __m256i bracket =
      _mm256_and_si256(Is(before, 'd'), Is(Load(p - kBracketAt), '('));
  const __m256i logon =
      _mm256_and_si256(Is(before, 'o'), Is(Folded(p - kLogonAt), 'l'));
  const __m256i v = Load(p);
  const __m256i is_colon = Is(v, ':'), is_bracket = Is(v, ')');
  const __m256i ok = _mm256_or_si256(
      _mm256_or_si256(_mm256_and_si256(is_colon, colon),
                      _mm256_and_si256(is_bracket, bracket)),
      _mm256_andnot_si256(_mm256_or_si256(is_colon, is_bracket), logon));
  return Bits(_mm256_and_si256(first, ok));
}

VEXO_AVX2 EndsBefore EndsBelow(const char* q) {
  EndsBefore e;
  for (int half = 0; half < 2; ++half) {
    const char* b = q - 128 + 64 * half;
    e.below[half] = static_cast<std::uint64_t>(Bits(Ends(b))) |
                    static_cast<std::uint64_t>(Bits(Ends(b + 32))) << 32;
  }
  return e;
}

// Of the telling bytes `m` of the block at `at`, from the highest, the
// first the scan must look at.
VEXO_AVX2 inline std::size_t Pick(const char* p, std::size_t at,
                                  std::uint32_t m, Want want,
                                  EndsBefore& ends) {
  while (m != 0) {
    const std::size_t k = Highest(at, m);
    ends = EndsBelow(p + k);
    if (Wanted(TellAt(p[k]), k, ends, want)) return k;
    m &= ~(std::uint32_t{1} << (k - at));
  }
  return kNpos;
}

VEXO_AVX2 std::size_t LastCandidate(const char* p, std::size_t lo,
                                    std::size_t hi, Want want,
                                    EndsBefore& ends) {
  const bool logons = want == Want::kLogons;
  while (hi - lo >= 64) {
    const std::size_t b = hi - 64;
    const __m256i low = FirstStep(p + b, logons),
                  high = FirstStep(p + b + 32, logons);
    if (!_mm256_testz_si256(_mm256_or_si256(low, high),
                            _mm256_or_si256(low, high))) {
      if (const std::uint32_t m = SecondStep(p + b + 32, high)) {
        const std::size_t k = Pick(p, b + 32, m, want, ends);
        if (k != kNpos) return k;
      }
      if (const std::uint32_t m = SecondStep(p + b, low)) {
        const std::size_t k = Pick(p, b, m, want, ends);
        if (k != kNpos) return k;
      }
    }
    hi = b;
  }
  while (hi > lo) {
    const std::size_t b = hi - lo >= 32 ? hi - 32 : lo;
    const std::uint32_t m =
        SecondStep(p + b, FirstStep(p + b, logons)) & Below(b, hi, 32);
    if (m != 0) {
      const std::size_t k = Pick(p, b, m, want, ends);
      if (k != kNpos) return k;
    }
    hi = b;
  }
  return kNpos;
}

VEXO_AVX2 std::size_t LastLineEnd(const char* p, std::size_t lo,
                                  std::size_t hi) {
  while (hi - lo >= 64) {
    const std::size_t b = hi - 64;
    const __m256i low = Ends(p + b), high = Ends(p + b + 32);
    if (!_mm256_testz_si256(_mm256_or_si256(low, high),
                            _mm256_or_si256(low, high))) {
      if (const std::uint32_t m = Bits(high)) return Highest(b + 32, m);
      return Highest(b, Bits(low));
    }
    hi = b;
  }
  while (hi > lo) {
    const std::size_t b = hi - lo >= 32 ? hi - 32 : lo;
    const std::uint32_t m = Bits(Ends(p + b)) & Below(b, hi, 32);
    if (m != 0) return Highest(b, m);
    hi = b;
  }
  return kNpos;
}

#undef VEXO_AVX2

}  // namespace avx2

#else  // VEXO_SCAN_X86

bool IsCandidate(const char* p, bool logons) {
  const auto folded = [](char c) { return static_cast<char>(c | 0x20); };
  if (folded(p[0]) == 'n') {
    return p[1] == ' ' && folded(p[2]) == 'n' && folded(p[-1]) == 'o' &&
           folded(*(p - kLogonAt)) == 'l';
  }
  if (logons) return false;
  if (p[0] == ':') {
    return p[1] == ' ' && folded(p[-1]) == 'r' &&
           folded(*(p - kColonAt)) == 'n';
  }
  return p[0] == ')' && folded(p[-1]) == 'd' && *(p - kBracketAt) == '(';
}

std::size_t LastCandidateScalar(const char* p, std::size_t lo, std::size_t hi,
                                Want want, EndsBefore& ends) {
  while (hi > lo) {
    if (!IsCandidate(p + --hi, want == Want::kLogons)) continue;
    ends = {};
    for (std::size_t i = 0; i < 128; ++i) {
      if (IsLineEnd(*(p + hi - 128 + i)))
        ends.below[i / 64] |= std::uint64_t{1} << (i % 64);
    }
    if (Wanted(TellAt(p[hi]), hi, ends, want)) return hi;
  }
  return kNpos;
}

std::size_t LastLineEndScalar(const char* p, std::size_t lo, std::size_t hi) {
  while (hi > lo) {
    if (IsLineEnd(p[--hi])) return hi;
  }
  return kNpos;
}

#endif  // VEXO_SCAN_X86

const Kernels& ChooseKernels(bool allow_avx2) {
#if defined(VEXO_SCAN_X86)
  static const Kernels kSse2{sse2::LastCandidate, sse2::LastLineEnd};
  static const Kernels kAvx2{avx2::LastCandidate, avx2::LastLineEnd};
  static const bool has_avx2 = __builtin_cpu_supports("avx2");
  return allow_avx2 && has_avx2 ? kAvx2 : kSse2;
#else
  (void)allow_avx2;
  static const Kernels kScalar{LastCandidateScalar, LastLineEndScalar};
  return kScalar;
#endif
}

// ---------------------------------------------------------------------------
// The backward scan.

constexpr std::size_t kFirstChunkBytes = 256 << 10;

// One thread's reads: a chunk with one line's worth of the log on either
// side, so that any line a telling byte of the chunk can belong to lies
// in the buffer from its start to its cut. The data starts on a page and
// has readable zero bytes before and after it for the kernels.
class ChunkBuffer {
 public:
  static constexpr std::size_t kMargin = kMaxLineBytes;

  explicit ChunkBuffer(std::size_t chunk_bytes)
      : capacity_(chunk_bytes + 2 * kMargin),
        base_(static_cast<char*>(::operator new (kFront + capacity_ + kBack,
                                                 std::align_val_t{kPage}))) {
    std::memset(base_, 0, kFront);
  }
  ~ChunkBuffer() { ::operator delete (base_, std::align_val_t{kPage}); }
  ChunkBuffer(const ChunkBuffer&) = delete;
  ChunkBuffer& operator=(const ChunkBuffer&) = delete;

  char* data() { return base_ + kFront; }
  // Zeroes the bytes the kernels may read past `size` bytes of data.
  void EndAt(std::size_t size) { std::memset(data() + size, 0, kBack); }

 private:
  static constexpr std::size_t kPage = 4096;
  static constexpr std::size_t kFront = kPage;
  static constexpr std::size_t kBack = 128;
  std::size_t capacity_;
  char* base_;
};

// The cut line that starts at `line_start`, in a buffer of the log from
// `read_from` to `read_to` that holds it to its cut or the log's end.
std::string_view CutLine(const char* data, std::uint64_t read_from,
                         std::uint64_t read_to, std::uint64_t line_start) {
  const char* line = data + (line_start - read_from);
  const std::size_t room = std::min<std::size_t>(
      kMaxLineBytes, static_cast<std::size_t>(read_to - line_start));
  return std::string_view(
      line, static_cast<std::size_t>(
                std::find_if(line, line + room, IsLineEnd) - line));
}

// What one segment of the log holds, from its end down to the node's
// logon line, a failure, or the segment's start.
struct SegmentReport {
  // What stopped the segment's scan: a failed read, or a read that came
  // back short because the log was cut short under the scan.
  std::optional<Failure> failure;
  bool hit = false;
  std::uint64_t hit_line = 0;  // offset where the line of the hit starts
  std::string raw;
  // The start of the highest line with a mark outside the window, at or
  // after the line of the hit.
  bool outside = false;
  std::uint64_t outside_line = 0;
  // The highest logon line of any node, and whether it is of the node.
  bool logon = false;
  bool logon_of_node = false;
  // The highest logon line of the node, and what it holds.
  bool node_logon = false;
  LogScan node_scan;
  // Left off because a segment later in the log settled the answer.
  bool abandoned = false;
};

class SegmentScan {
 public:
  SegmentScan(const RandomReader& log, std::uint64_t size,
              std::size_t chunk_bytes, const Kernels& kernels,
              const LogonNode& node, ChunkBuffer& buffer)
      : log_(log),
        size_(size),
        chunk_bytes_(chunk_bytes),
        kernels_(kernels),
        node_(node),
        buffer_(buffer) {}

  // Scans the telling bytes in [lo, hi) from the end. `abandon` is asked
  // before each chunk whether a later segment has made this one moot.
  template <typename Abandon>
  SegmentReport Run(std::uint64_t lo, std::uint64_t hi, Abandon abandon);

 private:
  const RandomReader& log_;
  const std::uint64_t size_;
  const std::size_t chunk_bytes_;
  const Kernels& kernels_;
  const LogonNode& node_;
  ChunkBuffer& buffer_;
};

template <typename Abandon>
SegmentReport SegmentScan::Run(std::uint64_t lo, std::uint64_t hi,
                               Abandon abandon) {
  SegmentReport report;
  // Where the current line starts, once known: it holds every telling byte
  // from there up to the last one looked at, and it has been told apart
  // as a logon line or none.
  bool start_known = false;
  std::uint64_t line_start = 0;
  // Else, when set: no line end stands from `clean_from` up to the last
  // telling byte looked at, so the next search for one starts there.
  bool clean = false;
  std::uint64_t clean_from = 0;
  // Telling bytes at or above `cursor` need no look; it drops past the
  // rest of a line once nothing more in it can count.
  std::uint64_t cursor = hi;
  // Until one mark outside the window is found, any telling byte in the
  // cut line counts; after it, only those where a hit can be.
  std::size_t last_tell = kLastLineTell;
  Want want = Want::kEverything;

  // The first chunk is small, as most logs end with the call's logon
  // line; they grow to the full size when none comes.
  std::size_t chunk_bytes = std::min(chunk_bytes_, kFirstChunkBytes);
  std::uint64_t chunk_end = hi;
  for (; chunk_end > lo;
       chunk_bytes = std::min(chunk_bytes_, 2 * chunk_bytes)) {
    // Chunks start at whole multiples of the chunk size from the log's
    // start, so reads stay on page boundaries.
    const std::uint64_t chunk_start =
        std::max(lo, (chunk_end - 1) / chunk_bytes * chunk_bytes);
    if (cursor <= chunk_start) {
      // Nothing in this chunk can count: the rest of a long line.
      chunk_end = chunk_start;
      continue;
    }
    if (abandon()) {
      report.abandoned = true;
      return report;
    }
    const std::uint64_t read_from =
        chunk_start -
        std::min<std::uint64_t>(chunk_start, ChunkBuffer::kMargin);
    const std::uint64_t read_to =
        std::min(size_, chunk_end + ChunkBuffer::kMargin);
    const std::size_t want_bytes =
        static_cast<std::size_t>(read_to - read_from);
    char* const data = buffer_.data();
    const Result<std::size_t> got = log_.ReadAt(read_from, data, want_bytes);
    if (!got) {
      report.failure = got.failure();
      return report;
    }
    // A log cut short under the scan is a failure, never a silent miss.
    if (*got != want_bytes) {
      report.failure = Failure{FailureKind::InputPastEnd};
      return report;
    }
    buffer_.EndAt(want_bytes);

    for (;;) {
      const std::uint64_t top = std::min(cursor, chunk_end);
      if (top <= chunk_start) break;
      EndsBefore ends;
      const std::size_t k = kernels_.last_candidate(
          data, static_cast<std::size_t>(chunk_start - read_from),
          static_cast<std::size_t>(top - read_from), want, ends);
      if (k == kNpos) {
        cursor = chunk_start;
        break;
      }
      const std::uint64_t tell = read_from + k;
      cursor = tell;
      if (!start_known || tell < line_start) {
        // The bytes just before the telling byte first, then a search on
        // down from below them (or from where the last one left off).
        std::size_t end = kNpos;
        if (ends.below[1] != 0) {
          end = k - 64 + Highest64(ends.below[1]);
        } else if (ends.below[0] != 0) {
          end = k - 128 + Highest64(ends.below[0]);
        }
        // Bits for bytes before the buffer's data are never set.
        const std::uint64_t searched = tell - std::min<std::uint64_t>(k, 128);
        if (end == kNpos) {
          const std::uint64_t from =
              clean && searched >= clean_from ? clean_from : searched;
          end = kernels_.last_line_end(
              data, 0, static_cast<std::size_t>(from - read_from));
        }
        clean = false;
        start_known = true;
        if (end != kNpos) {
          line_start = read_from + end + 1;
        } else if (read_from == 0) {
          line_start = 0;
        } else {
          // The line starts before the buffer, more than a cut line below
          // every telling byte left in the chunk: none of them counts, and
          // the line's logon line prefix (if any) lies in a chunk below.
          start_known = false;
          clean = true;
          clean_from = read_from;
          cursor = chunk_start;
          break;
        }
        // A new line: a logon line of the node ends the scan of the
        // segment, whatever else the line holds.
        const std::string_view line =
            CutLine(data, read_from, read_to, line_start);
        const LogonLine logon = node_.Of(line);
        if (logon != LogonLine::kNone && !report.logon) {
          report.logon = true;
          report.logon_of_node = logon == LogonLine::kThisNode;
        }
        if (logon == LogonLine::kThisNode) {
          report.node_logon = true;
          if (std::optional<std::string> hit = LastHitInLine(line)) {
            report.node_scan.found = true;
            report.node_scan.raw = std::move(*hit);
          }
          report.node_scan.mark_outside_window = HoldsMarkOutsideWindow(line);
          return report;
        }
      }
      const Tell kind = TellAt(data[k]);
      // The line is told apart already: with only logon lines wanted, or
      // for its own logon telling byte, nothing more in it counts.
      if (want == Want::kLogons) {
        cursor = line_start;
        continue;
      }
      if (kind == Tell::kLogon) continue;
      const std::uint64_t offset = tell - line_start;
      if (offset > last_tell) {
        cursor = line_start + last_tell + 1;
        continue;
      }
      const bool colon = kind == Tell::kNumber;
      const std::string_view mark = colon ? kNumberMark : kKeyboardMark;
      const std::size_t back = colon ? kColonAt : kBracketAt;
      if (offset < back) continue;
      const std::size_t index = static_cast<std::size_t>(offset - back);
      const bool in_window = index >= kFirstHitIndex && index <= kLastHitIndex;
      // Once a mark outside the window is known, only hits count.
      if (!in_window && report.outside) continue;
      // The mark must lie wholly in the cut line, blank included.
      if (index + mark.size() > kMaxLineBytes ||
          tell - back + mark.size() > size_ ||
          !SpellsMark(data + k - back, mark)) {
        continue;
      }
      if (in_window) {
        report.hit = true;
        report.hit_line = line_start;
        report.raw =
            *LastHitInLine(CutLine(data, read_from, read_to, line_start));
        // Below the last hit only a logon line of the node can count.
        want = Want::kLogons;
        cursor = line_start;
        continue;
      }
      if (!report.outside) {
        report.outside = true;
        report.outside_line = line_start;
        last_tell = kLastWindowTell;
        want = Want::kHitsAndLogons;
        cursor = std::min(cursor, line_start + last_tell + 1);
      }
    }
    chunk_end = chunk_start;
  }
  return report;
}

// Folds segment reports into the result, from the log's last segment
// down; true once the result is settled.
class Verdict {
 public:
  bool Take(SegmentReport& report) {
    if (report.logon && !logon_) {
      logon_ = true;
      result_.last_logon_of_node = report.logon_of_node;
    }
    if (!result_.found) {
      if (report.outside &&
          (!outside_ || report.outside_line > outside_line_)) {
        outside_ = true;
        outside_line_ = report.outside_line;
      }
      if (report.hit) {
        result_.found = true;
        result_.raw = std::move(report.raw);
        // A mark outside the window in the hit's own line does not count.
        result_.mark_outside_window =
            outside_ && outside_line_ > report.hit_line;
      }
    }
    if (report.node_logon) {
      node_ = std::move(report.node_scan);
      return true;
    }
    if (report.failure) {
      failure_ = report.failure;
      return true;
    }
    return false;
  }
  Result<LogScan> Finish() {
    if (node_) {
      node_->logon_of_node = true;
      node_->last_logon_of_node = result_.last_logon_of_node;
      return std::move(*node_);
    }
    // Below the last hit, with no logon line above the failure, the log is
    // one without logon lines, and the hit settles it.
    if (failure_ && !(result_.found && !logon_)) return *failure_;
    if (!result_.found) result_.mark_outside_window = outside_;
    return std::move(result_);
  }

 private:
  LogScan result_;
  std::optional<LogScan> node_;
  std::optional<Failure> failure_;
  bool logon_ = false;
  bool outside_ = false;
  std::uint64_t outside_line_ = 0;
};

// The most a helper thread reads at a time: with the caller's chunk, eight
// threads stay within 16 MiB.
constexpr std::size_t kHelperChunkBytes = 1 << 20;
// More threads only wait for each other on the kernel's copy of the pages.
constexpr unsigned kMostThreads = 8;

}  // namespace

std::optional<std::string> LastHitInLine(std::string_view line) {
  // From the highest position down: the first match is the one that
  // counts. The two marks never match at one position.
  for (std::size_t index = kLastHitIndex + 1; index-- > kFirstHitIndex;) {
    if (MatchesAt(line, index, kKeyboardMark)) return std::string(kLocal);
    if (MatchesAt(line, index, kNumberMark))
      return std::string(line.substr(index + kNumberMark.size()));
  }
  return std::nullopt;
}

std::optional<std::size_t> LastMarkPosition(std::string_view line) {
  for (std::size_t index = line.size(); index-- > 0;) {
    if (MatchesAt(line, index, kKeyboardMark) ||
        MatchesAt(line, index, kNumberMark)) {
      return index + 1;
    }
  }
  return std::nullopt;
}

bool HoldsMarkOutsideWindow(std::string_view line) {
  // Each mark by its telling byte, which few bytes of a log line are.
  const auto outside = [&](char tell, std::size_t back, std::string_view mark) {
    for (std::size_t at = line.find(tell, back); at != std::string_view::npos;
         at = line.find(tell, at + 1)) {
      const std::size_t index = at - back;
      if ((index < kFirstHitIndex || index > kLastHitIndex) &&
          MatchesAt(line, index, mark)) {
        return true;
      }
    }
    return false;
  };
  return outside(':', kColonAt, kNumberMark) ||
         outside(')', kBracketAt, kKeyboardMark);
}

LogonNode::LogonNode(std::string_view node) {
  for (const char c : node) {
    if (c == ' ') continue;
    if (!IsDigit(c)) any_ = true;
    if (c != '0' || !digits_.empty()) digits_ += c;
  }
  any_ = any_ ||
         std::all_of(node.begin(), node.end(), [](char c) { return c == ' '; });
}

LogonLine LogonNode::Of(std::string_view line) const {
  std::size_t at = 0;
  while (line.size() - at >= 2 && line[at] == '^' && IsDigit(line[at + 1]))
    at += 2;
  if (!MatchesAt(line, at, kLogonMark)) return LogonLine::kNone;
  at += kLogonMark.size();
  std::size_t digits = at;
  while (digits < line.size() && IsDigit(line[digits])) ++digits;
  // The number must be followed by something in the line.
  if (digits == at || digits == line.size()) return LogonLine::kNone;
  if (any_) return LogonLine::kThisNode;
  while (at < digits && line[at] == '0') ++at;
  return line.substr(at, digits - at) == digits_ ? LogonLine::kThisNode
                                                 : LogonLine::kOtherNode;
}

void LineScan::Add(std::string_view line) {
  const LogonLine logon = node_.Of(line);
  if (logon != LogonLine::kNone)
    last_logon_of_node_ = logon == LogonLine::kThisNode;
  if (logon == LogonLine::kThisNode) {
    logon_ = {};
    logon_.logon_of_node = true;
    if (std::optional<std::string> hit = LastHitInLine(line)) {
      logon_.found = true;
      logon_.raw = std::move(*hit);
    }
    logon_.mark_outside_window = HoldsMarkOutsideWindow(line);
  }
  if (std::optional<std::string> hit = LastHitInLine(line)) {
    hits_.found = true;
    hits_.raw = std::move(*hit);
    hits_.mark_outside_window = false;
  } else if (!hits_.mark_outside_window && HoldsMarkOutsideWindow(line)) {
    hits_.mark_outside_window = true;
  }
}

LogScan LineScan::result() const {
  LogScan result = logon_.logon_of_node ? logon_ : hits_;
  result.last_logon_of_node = last_logon_of_node_;
  return result;
}

Result<LogScan> ScanForward(TextReader& log, std::string_view node) {
  LineScan scan(node);
  // A read error is no end: the ReadLine meets it and fails the scan.
  while (!log.AtEnd()) {
    Result<std::string> line = log.ReadLine();
    if (!line) return line.failure();
    scan.Add(*line);
  }
  return scan.result();
}

Result<LogScan> ScanBackward(const RandomReader& log, std::string_view node,
                             const ScanOptions& options) {
  const LogonNode logon_node(node);
  const std::uint64_t size = log.Size();
  const std::size_t chunk_bytes = std::max<std::size_t>(options.chunk_bytes, 1);
  const std::uint64_t segment_bytes =
      std::max<std::uint64_t>(options.segment_bytes, 1);
  const unsigned threads = std::clamp(options.threads, 1u, kMostThreads);
  const Kernels& kernels = ChooseKernels(options.use_avx2);
  const auto segment_end = [&](std::uint64_t i) {
    return std::min(size, (i + 1) * segment_bytes);
  };

  Verdict verdict;
  ChunkBuffer buffer(chunk_bytes);
  SegmentScan scan(log, size, chunk_bytes, kernels, logon_node, buffer);
  // The log's end on this thread alone: most logs end with the call's
  // logon line.
  std::int64_t next =
      static_cast<std::int64_t>((size + segment_bytes - 1) / segment_bytes) - 1;
  std::uint64_t scanned = 0;
  while (next >= 0 && (threads <= 1 || scanned < options.thread_threshold)) {
    const std::uint64_t i = static_cast<std::uint64_t>(next);
    const std::uint64_t from = i * segment_bytes;
    SegmentReport report = scan.Run(from, segment_end(i), [] { return false; });
    if (verdict.Take(report)) return verdict.Finish();
    scanned += segment_end(i) - from;
    --next;
  }
  if (next < 0) return verdict.Finish();

  // The rest on several threads, each claiming the next segment from the
  // end. A logon line of the node (or a failure) settles every segment
  // before it, so those are left alone; every segment after the settling
  // one runs to its end.
  std::vector<SegmentReport> reports(static_cast<std::size_t>(next) + 1);
  std::atomic<std::int64_t> claim{next};
  std::atomic<std::int64_t> settled{-1};
  const auto work = [&](SegmentScan& own) {
    for (;;) {
      const std::int64_t i = claim.fetch_sub(1);
      if (i < 0 || i < settled.load()) return;
      const std::uint64_t from = static_cast<std::uint64_t>(i) * segment_bytes;
      SegmentReport report =
          own.Run(from, segment_end(static_cast<std::uint64_t>(i)),
                  [&] { return settled.load(std::memory_order_relaxed) > i; });
      if (report.node_logon || report.failure) {
        std::int64_t seen = settled.load();
        while (seen < i && !settled.compare_exchange_weak(seen, i)) {
        }
      }
      reports[static_cast<std::size_t>(i)] = std::move(report);
    }
  };
  const std::size_t helper_chunk = std::min(chunk_bytes, kHelperChunkBytes);
  const auto help = [&] {
    // A helper that cannot have its buffer leaves its share to the others.
    std::optional<ChunkBuffer> own_buffer;
    try {
      own_buffer.emplace(helper_chunk);
    } catch (const std::bad_alloc&) {
      return;
    }
    SegmentScan own(log, size, helper_chunk, kernels, logon_node, *own_buffer);
    work(own);
  };
  std::vector<std::thread> helpers;
  helpers.reserve(threads - 1);
  for (unsigned t = 1; t < threads; ++t) {
    // Where the host lets no more threads start, fewer do the work.
    try {
      helpers.emplace_back(help);
    } catch (const std::system_error&) {
      break;
    }
  }
  work(scan);
  for (std::thread& helper : helpers) helper.join();
  for (std::int64_t i = next; i >= 0; --i) {
    if (verdict.Take(reports[static_cast<std::size_t>(i)])) break;
  }
  return verdict.Finish();
}

}  // namespace vexo
