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

#endif  // VEXO_SCAN_X86

// A byte a step, where the processor has no vector step the filter knows:
// the same filter over lanes of one byte. A lane's truth is 0xFF or 0, as
// a vector compare leaves it.
struct ByteLanes {
  using V = std::uint8_t;
  static constexpr std::size_t kWidth = 1;
  static V Load(const char* p) { return static_cast<V>(*p); }
  static V Splat(char c) { return static_cast<V>(c); }
  static V Is(V v, char c) { return v == static_cast<V>(c) ? 0xFF : 0; }
  static V Or(V a, V b) { return static_cast<V>(a | b); }
  static V And(V a, V b) { return static_cast<V>(a & b); }
  static V AndNot(V a, V b) { return static_cast<V>(~a & b); }
  static std::uint32_t Bits(V v) { return v & 1u; }
};

using Bytes = Filter<ByteLanes>;

}  // namespace

bool NeedsALook(char telling, std::size_t k, const EndsBefore& ends,
                Sought sought) {
  const TellingByte byte = TellingByteOf(telling);
  if (byte != TellingByte::kLogon && sought == Sought::kEveryMark) return true;
  if (k < 128) return true;
  const std::size_t back_to_end = ends.NearestBack();
  if (back_to_end == 0) return byte == TellingByte::kLogon;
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
  return ByteKernels();
#endif
}

const Kernels& ByteKernels() {
  static const Kernels kBytes{Bytes::LastCandidate, Bytes::LastLineEnd};
  return kBytes;
}

}  // namespace vexo::scan
