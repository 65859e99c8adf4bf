// bench/run_bench.cc: whole caller identification runs on a copy of the
// example board, with its own sysop log or a generated one put in place.
//
//   VEXO_BENCH_BOARD=DIR vexo_run_bench [benchmark flags]
//
// DIR is a copy of examples/board whose RG\TEMP1\TEMPLOG.1, node 1's log,
// is the log to read (bench/run.sh makes one copy per case). Run one
// benchmark per process so that the peak memory reported is its own.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdlib>
#include <string>

#include "app/modes.h"
#include "console/screen_buffer.h"
#include "core/session.h"
#include "core/stops.h"
#include "platform/clock.h"
#include "platform/environment.h"
#include "platform/files.h"
#include "run/caller_run.h"

namespace vexo {
namespace {

double PeakMiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes
}

// One run on node 1 as the board's logon batch starts it:
// /PATH=C:\RG\VEXO\NODE1\.
int OneRun(const FileSystem& files, const Environment& env,
           const Clock& clock) {
  ScreenBuffer screen;
  Session session(files, env, clock, screen);
  return RunMode(session, "/PATH=C:\\RG\\VEXO\\NODE1\\");
}

void WholeRun(benchmark::State& state) {
  const char* board = std::getenv("VEXO_BENCH_BOARD");
  if (board == nullptr) {
    state.SkipWithError("VEXO_BENCH_BOARD is not set");
    return;
  }
  MapEnvironment env{{"VEXO_DRIVE_C", board}};
  const HostFileSystem files(env, board);
  const SystemClock clock;
  try {
    // The day's first run writes VEXO.DDF; every run after it reads the
    // node log, which is the one measured.
    OneRun(files, env, clock);
    for (auto _ : state) {
      if (OneRun(files, env, clock) != 0) {
        state.SkipWithError("the run did not end with status 0");
        return;
      }
    }
  } catch (const FatalStop& stop) {
    state.SkipWithError(FatalStopLine(stop).c_str());
    return;
  }
  state.counters["peak_MiB"] = PeakMiB();
}

}  // namespace
}  // namespace vexo

BENCHMARK(vexo::WholeRun)->Name("WholeRun")->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
