// bench/scan_tool.cc: the sysop logs of the benchmark, and one scan or one
// plain read of a log a process, so that bench/run.sh can time whole
// processes and their peak memory side by side with other tools.
//
//   vexo_scan_tool generate DIR MIB   writes the logs of MIB MiB into DIR
//   vexo_scan_tool scan FILE THREADS [sse2]
//                                     the scan from the end for node 1, as
//                                     a run on the example board does
//   vexo_scan_tool read FILE THREADS  reads FILE once in 4 MiB page-aligned
//                                     reads and looks at nothing: the floor
//                                     for any scan of the whole file
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <new>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "doubles/map_environment.h"
#include "platform/files.h"
#include "run/sysop_log_scan.h"

namespace vexo {
namespace {

constexpr std::uint64_t kMiB = 1u << 20;

[[noreturn]] void Fail(const std::string& what) {
  std::cerr << "vexo_scan_tool: " << what << "\n";
  std::exit(1);
}

// A board's everyday line of about 70 columns with no mark anywhere,
// varied from line to line.
std::string PlainLine(std::uint64_t i) {
  static constexpr const char* kWhat[] = {
      "Read message #%04u in General discussion",
      "Downloaded RGUTIL%02u.ZIP (%u bytes) ok",
      "Posted message #%04u in Sysop talk area",
      "Opened door C:\\RG\\DOORS\\LORD%u.EXE (%u)"};
  char what[64];
  std::snprintf(what, sizeof what, kWhat[i % 4],
                static_cast<unsigned>(i % 10000),
                static_cast<unsigned>(i * 7 % 90000));
  char line[128];
  std::snprintf(line, sizeof line, "%02u:%02u:%02u  Node %u  %s, %u min\r\n",
                static_cast<unsigned>(i / 3600 % 24),
                static_cast<unsigned>(i / 60 % 60),
                static_cast<unsigned>(i % 60), static_cast<unsigned>(1 + i % 4),
                what, static_cast<unsigned>(10 + i % 50));
  return line;
}

// "umber: " inside the window, never after an N: every line gets past a
// filter that looks only at the colon and the letter before it.
std::string UmberLine(std::uint64_t i) {
  char line[128];
  std::snprintf(
      line, sizeof line,
      "%02u:%02u:%02u  Node %u  Caller on line %04u from Xumber: "
      "604555%04u\r\n",
      static_cast<unsigned>(i / 3600 % 24), static_cast<unsigned>(i / 60 % 60),
      static_cast<unsigned>(i % 60), static_cast<unsigned>(1 + i % 4),
      static_cast<unsigned>(i % 10000), static_cast<unsigned>(i % 10000));
  return line;
}

// Every line another node's logon whose "Number: " starts at column 66,
// where no hit is looked for: a log with colour codes kept and every call
// reliable, on a node whose own logon line it does not hold, which is
// read whole.
std::string Column66Line(std::uint64_t i) {
  char line[160];
  std::snprintf(line, sizeof line,
                "Logon node 2 [10:%02u PM  Wed Dec 29, 1999] (115200 "
                "baud/Reliable) Number: 604555%04u\r\n",
                static_cast<unsigned>(i % 60),
                static_cast<unsigned>(i % 10000));
  return line;
}

// The board's logon line of node 1 with colour codes stripped, and a line
// made by hand with a hit that is no logon line.
constexpr std::string_view kLogonHitLine =
    "Logon node 1 [9:12 PM  Thu Mar 18, 1999] (2400 baud) Number: "
    "6045551234\r\n";
constexpr std::string_view kHandHitLine =
    "Caller of 03-18-1999 21:12 on node 1, from the modem:  Number: "
    "6045551234\r\n";

// About `size` bytes of `make(i)` lines; with `hit`, that line three lines
// before the end.
template <typename Make>
void Generate(const std::string& path, std::uint64_t size, Make make,
              std::string_view hit = {}) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  std::string block;
  std::uint64_t written = 0, i = 0;
  const std::uint64_t tail = hit.empty() ? 0 : 4 * 160;
  while (written + tail < size) {
    block.clear();
    while (block.size() < kMiB && written + block.size() + tail < size)
      block += make(i++);
    out.write(block.data(), static_cast<std::streamsize>(block.size()));
    written += block.size();
  }
  if (!hit.empty()) out << hit << make(i) << make(i + 1) << make(i + 2);
  if (!out) Fail("cannot write " + path);
}

void GenerateAll(const std::string& dir, std::uint64_t mib) {
  const std::uint64_t size = mib * kMiB;
  Generate(dir + "/none.log", size, PlainLine);
  Generate(dir + "/umber.log", size, UmberLine);
  Generate(dir + "/col66.log", size, Column66Line);
  Generate(dir + "/hit_1m.log", kMiB, PlainLine, kLogonHitLine);
  Generate(dir + "/hit_big.log", size, PlainLine, kLogonHitLine);
  Generate(dir + "/hand_1m.log", kMiB, PlainLine, kHandHitLine);
  Generate(dir + "/hand_big.log", size, PlainLine, kHandHitLine);
  // One line of "Number: " over and over, a tenth of the others' size.
  std::ofstream out(dir + "/line.log", std::ios::binary | std::ios::trunc);
  std::string block;
  while (block.size() < kMiB) block += "Number: ";
  for (std::uint64_t i = 0; i < std::max<std::uint64_t>(mib / 10, 1); ++i)
    out.write(block.data(), static_cast<std::streamsize>(block.size()));
  out << "\r\n";
  if (!out) Fail("cannot write line.log");
}

RandomReader Open(const HostFileSystem& files, const std::string& path) {
  Result<RandomReader> log = files.OpenRandom(path);
  if (!log) Fail("cannot open " + path);
  return std::move(*log);
}

int Scan(const std::string& path, unsigned threads, bool avx2) {
  const MapEnvironment env;
  const HostFileSystem files(env);
  const RandomReader log = Open(files, path);
  ScanOptions options;
  options.threads = threads;
  options.use_avx2 = avx2;
  const Result<LogScan> scan = ScanBackward(log, NodeNumber("1"), options);
  if (!scan) Fail(std::string(scan.failure().Description()));
  std::printf("found=%d raw=[%.24s%s] outside=%d\n", scan->found,
              scan->raw.c_str(), scan->raw.size() > 24 ? "..." : "",
              scan->mark_outside_window);
  return 0;
}

int Read(const std::string& path, unsigned threads) {
  constexpr std::size_t kChunk = 4 * kMiB;
  const MapEnvironment env;
  const HostFileSystem files(env);
  const RandomReader log = Open(files, path);
  std::atomic<std::uint64_t> next{0}, sum{0};
  const auto work = [&] {
    char* buffer =
        static_cast<char*>(::operator new (kChunk, std::align_val_t{4096}));
    for (;;) {
      const std::uint64_t at = next.fetch_add(kChunk);
      if (at >= log.Size()) break;
      if (!log.ReadAt(at, buffer, kChunk)) Fail("read failed");
      sum += static_cast<unsigned char>(buffer[0]);
    }
    ::operator delete (buffer, std::align_val_t{4096});
  };
  std::vector<std::thread> helpers;
  for (unsigned t = 1; t < threads; ++t) helpers.emplace_back(work);
  work();
  for (std::thread& helper : helpers) helper.join();
  std::printf("read %llu bytes (%llu)\n",
              static_cast<unsigned long long>(log.Size()),
              static_cast<unsigned long long>(sum.load()));
  return 0;
}

}  // namespace
}  // namespace vexo

int main(int argc, char** argv) {
  using namespace vexo;
  const std::string_view mode = argc > 1 ? argv[1] : "";
  if (mode == "generate" && argc == 4) {
    GenerateAll(argv[2], std::strtoull(argv[3], nullptr, 10));
    return 0;
  }
  if (mode == "scan" && (argc == 4 || argc == 5)) {
    const bool avx2 = !(argc == 5 && std::string_view(argv[4]) == "sse2");
    return Scan(argv[2],
                static_cast<unsigned>(std::strtoul(argv[3], nullptr, 10)),
                avx2);
  }
  if (mode == "read" && argc == 4)
    return Read(argv[2],
                static_cast<unsigned>(std::strtoul(argv[3], nullptr, 10)));
  std::cerr << "usage: vexo_scan_tool generate DIR MIB | scan FILE THREADS "
               "[sse2] | read FILE THREADS\n";
  return 2;
}
