// The filter 32 bytes a vector, built for AVX2 (this file alone is): the
// scan uses it only where the processor has AVX2.
#include "run/scan_filter.h"

#if defined(__AVX2__)
#include <immintrin.h>
#endif

namespace vexo::scan {

#if defined(__AVX2__)

namespace {

struct Avx2Lanes {
  using V = __m256i;
  static constexpr std::size_t kWidth = 32;
  static V Load(const char* p) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
  }
  static V Splat(char c) { return _mm256_set1_epi8(c); }
  static V Is(V v, char c) {
    return _mm256_cmpeq_epi8(v, _mm256_set1_epi8(c));
  }
  static V Or(V a, V b) { return _mm256_or_si256(a, b); }
  static V And(V a, V b) { return _mm256_and_si256(a, b); }
  static V AndNot(V a, V b) { return _mm256_andnot_si256(a, b); }
  static std::uint32_t Bits(V v) {
    return static_cast<std::uint32_t>(_mm256_movemask_epi8(v));
  }
};

using Avx2 = Filter<Avx2Lanes>;

}  // namespace

const Kernels* Avx2Kernels() {
  static const Kernels kAvx2{Avx2::LastCandidate, Avx2::LastLineEnd};
  return &kAvx2;
}

#else

const Kernels* Avx2Kernels() { return nullptr; }

#endif

}  // namespace vexo::scan
