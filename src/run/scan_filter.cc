#include "run/scan_filter.h"

#include "platform/cpus.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define VEXO_SCAN_X86 1
#endif

namespace vexo::scan {
namespace {

#if defined(VEXO_SCAN_X86)

// 16 bytes a vector: every x86-64 processor has SSE2.
struct Sse2Lanes {
  using V = __m128i;
  static constexpr std::size_t kWidth = 16;
  static V Load(const char* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  }
  static V Splat(char c) { return _mm_set1_epi8(c); }
  static V Is(V v, char c) { return _mm_cmpeq_epi8(v, _mm_set1_epi8(c)); }
  static V Or(V a, V b) { return _mm_or_si128(a, b); }
  static V And(V a, V b) { return _mm_and_si128(a, b); }
  static V AndNot(V a, V b) { return _mm_andnot_si128(a, b); }
  static std::uint32_t Bits(V v) {
    return static_cast<std::uint32_t>(_mm_movemask_epi8(v));
  }
};

using Sse2 = Filter<Sse2Lanes>;

#else  // VEXO_SCAN_X86

// A byte at a time where the processor is no x86.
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
                                Sought sought, EndsBefore& ends) {
  while (hi > lo) {
    if (!IsCandidate(p + --hi, sought == Sought::kLogons)) continue;
    ends = {};
    for (std::size_t i = 0; i < 128; ++i) {
      if (IsLineEnd(*(p + hi - 128 + i)))
        ends.below[i / 64] |= std::uint64_t{1} << (i % 64);
    }
    if (NeedsALook(p[hi], hi, ends, sought)) return hi;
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

}  // namespace

bool NeedsALook(char telling, std::size_t k, const EndsBefore& ends,
                Sought sought) {
  const TellingByte byte = TellingByteOf(telling);
  if (byte != TellingByte::kLogon && sought == Sought::kEveryMark) return true;
  if (k < 128) return true;
  std::size_t back_to_end;
  if (ends.below[1] != 0) {
    back_to_end = 64 - Highest64(ends.below[1]);
  } else if (ends.below[0] != 0) {
    back_to_end = 128 - Highest64(ends.below[0]);
  } else {
    return byte == TellingByte::kLogon;
  }
  if (byte == TellingByte::kLogon)
    return back_to_end > kLogonAt &&
           (back_to_end - 1 - kLogonAt) % kColourCodeBytes == 0;
  const std::size_t back = byte == TellingByte::kNumber ? kColonAt : kBracketAt;
  return back_to_end > kFirstHitIndex + back &&
         back_to_end <= kLastHitIndex + back + 1;
}

const Kernels& ChooseKernels(bool allow_avx2) {
#if defined(VEXO_SCAN_X86)
  static const Kernels kSse2{Sse2::LastCandidate, Sse2::LastLineEnd};
  static const Kernels* const kAvx2 =
      VectorWidth() >= 32 ? Avx2Kernels() : nullptr;
  return allow_avx2 && kAvx2 != nullptr ? *kAvx2 : kSse2;
#else
  (void)allow_avx2;
  static const Kernels kScalar{LastCandidateScalar, LastLineEndScalar};
  return kScalar;
#endif
}

}  // namespace vexo::scan
