#include "platform/cpus.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <bit>

namespace vexo {

unsigned UsableCpus() {
  // The processors of the process's affinity (start /affinity, a job's
  // limit), in its own group; else every active processor.
  DWORD_PTR process = 0, system = 0;
  if (::GetProcessAffinityMask(::GetCurrentProcess(), &process, &system)) {
    const int count = std::popcount(static_cast<unsigned long long>(process));
    if (count > 0) return static_cast<unsigned>(count);
  }
  const DWORD active = ::GetActiveProcessorCount(ALL_PROCESSOR_GROUPS);
  return active > 0 ? static_cast<unsigned>(active) : 1u;
}

}  // namespace vexo
