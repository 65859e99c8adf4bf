// src/platform/cpus.h: how many processors this process may run on, so that
// work split over threads uses what the sysop gave the program (a
// container's share, taskset) and no more.
#pragma once

namespace vexo {

// At least 1.
unsigned UsableCpus();

}  // namespace vexo
