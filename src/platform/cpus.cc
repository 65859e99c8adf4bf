#include "platform/cpus.h"

namespace vexo {

unsigned VectorWidth() {
#if defined(__x86_64__) || defined(__i386__)
  // Asked once: the answer is the processor's and never changes.
  static const unsigned width = __builtin_cpu_supports("avx2") ? 32 : 16;
  return width;
#else
  return 0;
#endif
}

}  // namespace vexo
