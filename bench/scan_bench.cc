// bench/scan_bench.cc: the caller-ID scan of a sysop log, from its end and
// from its start, against a plain sequential read of the same file.
//
//   vexo_scan_bench generate DIR   writes the generated sysop logs
//   vexo_scan_bench [benchmark flags]   with VEXO_BENCH_DATA=DIR
//
// Run one benchmark per process (bench/run.sh does) so that the peak
// memory reported for it is its own.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>

#include "platform/environment.h"
#include "platform/files.h"
#include "run/log_scan.h"

namespace vexo {
namespace {

constexpr std::uint64_t kMiB = 1u << 20;
constexpr std::uint64_t kGiB = 1u << 30;

// One call as the board logs it; the logon line's "Number: " stands at
// column 55, where a board with colour codes stripped puts it.
constexpr std::string_view kCall =
    "Logon node 1 [9:05 PM  Thu Mar 18, 1999] (14400 baud) Number: "
    "6045551234\r\n"
    "1238 -- John Smith -- Today 1\r\n"
    "   Opened door C:\\RG\\VEXO\\VEXO.EXE /PATH=C:\\RG\\VEXO\\ on 03-18-1999 "
    "at 9:05 pm\r\n"
    "   Returned on 03-18-1999 at 9:06 pm. Spent 42 seconds.\r\n"
    "Read: 12 / Time on: 18\r\n"
    "Logoff [9:20 PM  Thu Mar 18, 1999]\r\n"
    "\r\n";
// A call on an error-corrected connection late in the year: the longer
// date, speed and "/Reliable" push "Number: " to column 66, where no hit
// is looked for.
constexpr std::string_view kReliableCall =
    "Logon node 1 [10:05 PM  Wed Dec 29, 1999] (115200 baud/Reliable) "
    "Number: 6045551234\r\n"
    "1238 -- John Smith -- Today 1\r\n"
    "   Opened door C:\\RG\\VEXO\\VEXO.EXE /PATH=C:\\RG\\VEXO\\ on 12-29-1999 "
    "at 10:05 pm\r\n"
    "   Returned on 12-29-1999 at 10:06 pm. Spent 42 seconds.\r\n"
    "Read: 12 / Time on: 18\r\n"
    "Logoff [9:20 PM  Thu Mar 18, 1999]\r\n"
    "\r\n";

// A log of about `size` bytes of calls without a hit; with `last_hit`, the
// last call of the log is one with a hit.
void Generate(const std::string& path, std::uint64_t size, bool last_hit) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  std::string chunk;
  while (chunk.size() < kMiB) chunk += kReliableCall;
  std::uint64_t written = 0;
  while (written + chunk.size() <= size) {
    out.write(chunk.data(), static_cast<std::streamsize>(chunk.size()));
    written += chunk.size();
  }
  const std::uint64_t tail = 2 * kReliableCall.size() + kCall.size();
  while (written + kReliableCall.size() + tail <= size) {
    out << kReliableCall;
    written += kReliableCall.size();
  }
  out << (last_hit ? kCall : kReliableCall) << kReliableCall << kReliableCall;
  if (!out) {
    std::cerr << "cannot write " << path << "\n";
    std::exit(1);
  }
}

std::string DataPath(std::string_view name) {
  const char* dir = std::getenv("VEXO_BENCH_DATA");
  return std::string(dir ? dir : ".") + "/" + std::string(name);
}

double PeakMiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes
}

void Finish(benchmark::State& state, const FileSystem& files,
            const std::string& path, const std::string& raw, bool expect_hit) {
  if (raw.empty() == expect_hit) state.SkipWithError("wrong scan result");
  auto log = files.OpenRandom(path);
  if (log) {
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(log->Size()));
  }
  state.counters["peak_MiB"] = PeakMiB();
}

// Times `scan` over the generated log `name`, opened by `open` the way the
// scan reads it.
template <typename Open, typename Scan>
void TimeScan(benchmark::State& state, std::string_view name, bool expect_hit,
              Open open, Scan scan) {
  const SystemEnvironment env;
  const HostFileSystem files(env);
  const std::string path = DataPath(name);
  std::string raw;
  for (auto _ : state) {
    auto log = open(files, path);
    if (!log) {
      state.SkipWithError("no generated log; run generate first");
      return;
    }
    auto found = scan(*log);
    if (!found) {
      state.SkipWithError("read failure");
      return;
    }
    raw = *found;
    benchmark::DoNotOptimize(raw);
  }
  Finish(state, files, path, raw, expect_hit);
}

void ScanBackwardBench(benchmark::State& state, std::string_view name,
                       bool expect_hit) {
  TimeScan(
      state, name, expect_hit,
      [](const FileSystem& files, const std::string& path) {
        return files.OpenRandom(path);
      },
      [](RandomReader& log) { return ScanBackward(log); });
}

void ScanForwardBench(benchmark::State& state, std::string_view name,
                      bool expect_hit) {
  TimeScan(
      state, name, expect_hit,
      [](const FileSystem& files, const std::string& path) {
        return files.OpenText(path);
      },
      [](TextReader& log) { return ScanForward(log); });
}

// Every byte read once, start to end, in the scan's block size, and
// nothing looked at: the floor for any scan that reads the whole file.
void PlainReadBench(benchmark::State& state, std::string_view name) {
  const SystemEnvironment env;
  const HostFileSystem files(env);
  const std::string path = DataPath(name);
  std::string block;
  for (auto _ : state) {
    auto log = files.OpenRandom(path);
    if (!log) {
      state.SkipWithError("no generated log; run generate first");
      return;
    }
    for (std::uint64_t at = 0; at < log->Size(); at += kScanBlockBytes) {
      if (!log->ReadAt(at, kScanBlockBytes, block)) {
        state.SkipWithError("read failure");
        return;
      }
      benchmark::DoNotOptimize(block.data());
    }
  }
  Finish(state, files, path, "x", true);
}

}  // namespace
}  // namespace vexo

int main(int argc, char** argv) {
  using namespace vexo;
  if (argc == 3 && std::string_view(argv[1]) == "generate") {
    const std::string dir = argv[2];
    Generate(dir + "/hit_1m.log", kMiB, true);
    Generate(dir + "/hit_1g.log", kGiB, true);
    Generate(dir + "/none_1g.log", kGiB, false);
    return 0;
  }
  benchmark::RegisterBenchmark("backward/hit_1MiB", ScanBackwardBench,
                               "hit_1m.log", true)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("backward/hit_1GiB", ScanBackwardBench,
                               "hit_1g.log", true)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("backward/nohit_1GiB", ScanBackwardBench,
                               "none_1g.log", false)
      ->Iterations(3)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("forward/hit_1MiB", ScanForwardBench,
                               "hit_1m.log", true)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("forward/nohit_1GiB", ScanForwardBench,
                               "none_1g.log", false)
      ->Iterations(3)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("plainread/nohit_1GiB", PlainReadBench,
                               "none_1g.log")
      ->Iterations(3)
      ->Unit(benchmark::kMillisecond);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
