// src/platform/cpus.h: the processors this process may run on, as the
// sysop log's scan uses them: how many (work split over threads uses what
// the sysop gave the program, a container's share, taskset, and no more)
// and how wide a vector step each takes.
#pragma once

namespace vexo {

struct Processors {
  // At least 1.
  unsigned count = 1;
  // VectorWidth() of the processor.
  unsigned vector_width = 0;
};

// How many processors this process may run on; at least 1.
unsigned UsableCpus();

// The widest vector step the processor takes, in bytes: 32 where it has
// AVX2, 16 on any other x86-64 processor (SSE2), 0 where the program has
// no vector step for it.
unsigned VectorWidth();

// Both of this host's processors.
inline Processors HostProcessors() { return {UsableCpus(), VectorWidth()}; }

}  // namespace vexo
