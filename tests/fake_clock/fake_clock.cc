// Preloaded into the built program by tests: the clock stands still at the
// Unix time in VEXO_FAKE_TIME (with TZ=UTC0 the local time is that time).
#include <sys/time.h>

#include <cstdlib>

extern "C" int gettimeofday(struct timeval* tv, void*) {
  const char* fixed = std::getenv("VEXO_FAKE_TIME");
  tv->tv_sec = fixed != nullptr ? std::strtoll(fixed, nullptr, 10) : 0;
  tv->tv_usec = 0;
  return 0;
}
