// The backward scan of the sysop log: chunks read from the log's end,
// segments of it on several threads, the vector filter's telling bytes
// looked at line by line.
#include <algorithm>
#include <atomic>
#include <cstring>
#include <new>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "run/scan_filter.h"
#include "run/sysop_log_scan.h"

namespace vexo {
namespace {

using scan::EndsBefore;
using scan::Kernels;
using scan::kNpos;
using scan::Sought;
using scan::TellingByte;

// The highest offset within a line of a telling byte that can still be
// part of a hit, and of one that can be part of any mark in the cut line.
constexpr std::size_t kLastWindowTell = kLastHitIndex + kBracketAt;
constexpr std::size_t kLastLineTell = kMaxLineBytes - 1;

constexpr std::size_t kFirstChunkBytes = 256 << 10;

// One thread's reads: a chunk with one line's worth of the log on either
// side, so that any line a telling byte of the chunk can belong to lies
// in the buffer from its start to its cut. The data starts on a page and
// has readable zero bytes before and after it for the kernels.
class ChunkBuffer {
 public:
  static constexpr std::size_t kMargin = kMaxLineBytes;

  explicit ChunkBuffer(std::size_t chunk_bytes)
      : capacity_(chunk_bytes + 2 * kMargin),
        base_(static_cast<char*>(::operator new (kFront + capacity_ + kBack,
                                                 std::align_val_t{kPage}))) {
    std::memset(base_, 0, kFront);
  }
  ~ChunkBuffer() { ::operator delete (base_, std::align_val_t{kPage}); }
  ChunkBuffer(const ChunkBuffer&) = delete;
  ChunkBuffer& operator=(const ChunkBuffer&) = delete;

  char* data() { return base_ + kFront; }
  // Zeroes the bytes the kernels may read past `size` bytes of data.
  void EndAt(std::size_t size) { std::memset(data() + size, 0, kBack); }

 private:
  static constexpr std::size_t kPage = 4096;
  static constexpr std::size_t kFront = kPage;
  static constexpr std::size_t kBack = 128;
  std::size_t capacity_;
  char* base_;
};

// The cut line that starts at `line_start`, in a buffer of the log from
// `read_from` to `read_to` that holds it to its cut or the log's end.
std::string_view CutLine(const char* data, std::uint64_t read_from,
                         std::uint64_t read_to, std::uint64_t line_start) {
  const char* line = data + (line_start - read_from);
  const std::size_t room = std::min<std::size_t>(
      kMaxLineBytes, static_cast<std::size_t>(read_to - line_start));
  return std::string_view(
      line, static_cast<std::size_t>(
                std::find_if(line, line + room, IsLineEnd) - line));
}

// What one segment of the log holds, from its end down to the node's
// logon line, a failure, or the segment's start.
struct SegmentReport {
  // What stopped the segment's scan: a failed read, or a read that came
  // back short because the log was cut short under the scan.
  std::optional<Failure> failure;
  bool hit = false;
  std::uint64_t hit_line = 0;  // offset where the line of the hit starts
  std::string raw;
  // The start of the highest line with a mark outside the window, at or
  // after the line of the hit.
  bool outside = false;
  std::uint64_t outside_line = 0;
  // The highest logon line of any node, and whether it is of the node.
  bool logon = false;
  bool logon_of_node = false;
  // The highest logon line of the node, and what it holds.
  bool node_logon = false;
  LogScan node_scan;
  // Left off because a segment later in the log settled the answer.
  bool abandoned = false;
};

class SegmentScan {
 public:
  SegmentScan(const RandomReader& log, std::uint64_t size,
              std::size_t chunk_bytes, const Kernels& kernels,
              const NodeNumber& node, ChunkBuffer& buffer)
      : log_(log),
        size_(size),
        chunk_bytes_(chunk_bytes),
        kernels_(kernels),
        node_(node),
        buffer_(buffer) {}

  // Scans the telling bytes in [lo, hi) from the end. `abandon` is asked
  // before each chunk whether a later segment has made this one moot.
  template <typename Abandon>
  SegmentReport Run(std::uint64_t lo, std::uint64_t hi, Abandon abandon);

 private:
  const RandomReader& log_;
  const std::uint64_t size_;
  const std::size_t chunk_bytes_;
  const Kernels& kernels_;
  const NodeNumber& node_;
  ChunkBuffer& buffer_;
};

template <typename Abandon>
SegmentReport SegmentScan::Run(std::uint64_t lo, std::uint64_t hi,
                               Abandon abandon) {
  SegmentReport report;
  // Where the current line starts, once known: it holds every telling byte
  // from there up to the last one looked at, and it has been told apart
  // as a logon line or none.
  bool start_known = false;
  std::uint64_t line_start = 0;
  // Else, when set: no line end stands from `clean_from` up to the last
  // telling byte looked at, so the next search for one starts there.
  bool clean = false;
  std::uint64_t clean_from = 0;
  // Telling bytes at or above `cursor` need no look; it drops past the
  // rest of a line once nothing more in it can count.
  std::uint64_t cursor = hi;
  // Until one mark outside the window is found, any telling byte in the
  // cut line counts; after it, only those where a hit can be.
  std::size_t last_tell = kLastLineTell;
  Sought sought = Sought::kEveryMark;

  // The first chunk is small, as most logs end with the call's logon
  // line; they grow to the full size when none comes.
  std::size_t chunk_bytes = std::min(chunk_bytes_, kFirstChunkBytes);
  std::uint64_t chunk_end = hi;
  for (; chunk_end > lo;
       chunk_bytes = std::min(chunk_bytes_, 2 * chunk_bytes)) {
    // Chunks start at whole multiples of the chunk size from the log's
    // start, so reads stay on page boundaries.
    const std::uint64_t chunk_start =
        std::max(lo, (chunk_end - 1) / chunk_bytes * chunk_bytes);
    if (cursor <= chunk_start) {
      // Nothing in this chunk can count: the rest of a long line.
      chunk_end = chunk_start;
      continue;
    }
    if (abandon()) {
      report.abandoned = true;
      return report;
    }
    const std::uint64_t read_from =
        chunk_start -
        std::min<std::uint64_t>(chunk_start, ChunkBuffer::kMargin);
    const std::uint64_t read_to =
        std::min(size_, chunk_end + ChunkBuffer::kMargin);
    const std::size_t read_bytes =
        static_cast<std::size_t>(read_to - read_from);
    char* const data = buffer_.data();
    const Result<std::size_t> got = log_.ReadAt(read_from, data, read_bytes);
    if (!got) {
      report.failure = got.failure();
      return report;
    }
    // A log cut short under the scan is a failure, never a silent miss.
    if (*got != read_bytes) {
      report.failure = Failure{FailureKind::InputPastEnd};
      return report;
    }
    buffer_.EndAt(read_bytes);

    for (;;) {
      const std::uint64_t top = std::min(cursor, chunk_end);
      if (top <= chunk_start) break;
      EndsBefore ends;
      const std::size_t k = kernels_.last_candidate(
          data, static_cast<std::size_t>(chunk_start - read_from),
          static_cast<std::size_t>(top - read_from), sought, ends);
      if (k == kNpos) {
        cursor = chunk_start;
        break;
      }
      const std::uint64_t tell = read_from + k;
      cursor = tell;
      if (!start_known || tell < line_start) {
        // The bytes just before the telling byte first, then a search on
        // down from below them (or from where the last one left off).
        std::size_t end = kNpos;
        if (ends.below[1] != 0) {
          end = k - 64 + Highest64(ends.below[1]);
        } else if (ends.below[0] != 0) {
          end = k - 128 + Highest64(ends.below[0]);
        }
        // Bits for bytes before the buffer's data are never set.
        const std::uint64_t searched = tell - std::min<std::uint64_t>(k, 128);
        if (end == kNpos) {
          const std::uint64_t from =
              clean && searched >= clean_from ? clean_from : searched;
          end = kernels_.last_line_end(
              data, 0, static_cast<std::size_t>(from - read_from));
        }
        clean = false;
        start_known = true;
        if (end != kNpos) {
          line_start = read_from + end + 1;
        } else if (read_from == 0) {
          line_start = 0;
        } else {
          // The line starts before the buffer, more than a cut line below
          // every telling byte left in the chunk: none of them counts, and
          // the line's logon line prefix (if any) lies in a chunk below.
          start_known = false;
          clean = true;
          clean_from = read_from;
          cursor = chunk_start;
          break;
        }
        // A new line: a logon line of the node ends the scan of the
        // segment, whatever else the line holds. Only its start is read
        // to tell, so its end is looked for only for the node's.
        const LogonLine logon = LogonLineOf(
            std::string_view(data + (line_start - read_from),
                             std::min<std::size_t>(kMaxLineBytes,
                                                   static_cast<std::size_t>(
                                                       read_to - line_start))),
            node_);
        if (logon != LogonLine::kNone && !report.logon) {
          report.logon = true;
          report.logon_of_node = logon == LogonLine::kThisNode;
        }
        if (logon == LogonLine::kThisNode) {
          report.node_logon = true;
          report.node_scan =
              ScanLogonLine(CutLine(data, read_from, read_to, line_start));
          return report;
        }
      }
      const TellingByte kind = scan::TellingByteOf(data[k]);
      // The line is told apart already: with only logon lines wanted, or
      // for its own logon telling byte, nothing more in it counts.
      if (sought == Sought::kLogons) {
        cursor = line_start;
        continue;
      }
      if (kind == TellingByte::kLogon) continue;
      const std::uint64_t offset = tell - line_start;
      if (offset > last_tell) {
        cursor = line_start + last_tell + 1;
        continue;
      }
      const bool colon = kind == TellingByte::kNumber;
      const std::string_view mark = colon ? kNumberMark : kKeyboardMark;
      const std::size_t back = colon ? kColonAt : kBracketAt;
      if (offset < back) continue;
      const std::size_t index = static_cast<std::size_t>(offset - back);
      const bool in_window = index >= kFirstHitIndex && index <= kLastHitIndex;
      // Once a mark outside the window is known, only hits count.
      if (!in_window && report.outside) continue;
      // The mark must lie wholly in the cut line, blank included.
      if (index + mark.size() > kMaxLineBytes ||
          tell - back + mark.size() > size_ ||
          !SpellsMark(data + k - back, mark)) {
        continue;
      }
      if (in_window) {
        report.hit = true;
        report.hit_line = line_start;
        report.raw =
            *LastHitInLine(CutLine(data, read_from, read_to, line_start));
        // Below the last hit only a logon line of the node can count.
        sought = Sought::kLogons;
        cursor = line_start;
        continue;
      }
      if (!report.outside) {
        report.outside = true;
        report.outside_line = line_start;
        last_tell = kLastWindowTell;
        sought = Sought::kHitsAndLogons;
        cursor = std::min(cursor, line_start + last_tell + 1);
      }
    }
    chunk_end = chunk_start;
  }
  return report;
}

// Folds segment reports into the result, from the log's last segment
// down; true once the result is settled.
class Verdict {
 public:
  bool Take(SegmentReport& report) {
    if (report.logon && !logon_) {
      logon_ = true;
      result_.last_logon_of_node = report.logon_of_node;
    }
    if (!result_.found) {
      if (report.outside &&
          (!outside_ || report.outside_line > outside_line_)) {
        outside_ = true;
        outside_line_ = report.outside_line;
      }
      if (report.hit) {
        result_.found = true;
        result_.raw = std::move(report.raw);
        // A mark outside the window in the hit's own line does not count.
        result_.mark_outside_window =
            outside_ && outside_line_ > report.hit_line;
      }
    }
    if (report.node_logon) {
      node_ = std::move(report.node_scan);
      return true;
    }
    if (report.failure) {
      failure_ = report.failure;
      return true;
    }
    return false;
  }
  Result<LogScan> Finish() {
    if (node_) {
      node_->logon_of_node = true;
      node_->last_logon_of_node = result_.last_logon_of_node;
      return std::move(*node_);
    }
    // Below the last hit, with no logon line above the failure, the log is
    // one without logon lines, and the hit settles it.
    if (failure_ && !(result_.found && !logon_)) return *failure_;
    if (!result_.found) result_.mark_outside_window = outside_;
    return std::move(result_);
  }

 private:
  LogScan result_;
  std::optional<LogScan> node_;
  std::optional<Failure> failure_;
  bool logon_ = false;
  bool outside_ = false;
  std::uint64_t outside_line_ = 0;
};

// The most a helper thread reads at a time: with the caller's chunk, eight
// threads stay within 16 MiB.
constexpr std::size_t kHelperChunkBytes = 1 << 20;
// More threads only wait for each other on the kernel's copy of the pages.
constexpr unsigned kMostThreads = 8;

}  // namespace

Result<LogScan> ScanBackward(const RandomReader& log, const NodeNumber& node,
                             const ScanOptions& options) {
  const std::uint64_t size = log.Size();
  const std::size_t chunk_bytes = std::max<std::size_t>(options.chunk_bytes, 1);
  const std::uint64_t segment_bytes =
      std::max<std::uint64_t>(options.segment_bytes, 1);
  const unsigned threads = std::clamp(options.threads, 1u, kMostThreads);
  const Kernels& kernels = scan::ChooseKernels(options.use_avx2);
  const auto segment_end = [&](std::uint64_t i) {
    return std::min(size, (i + 1) * segment_bytes);
  };

  Verdict verdict;
  ChunkBuffer buffer(chunk_bytes);
  SegmentScan scan(log, size, chunk_bytes, kernels, node, buffer);
  // The log's end on this thread alone: most logs end with the call's
  // logon line.
  std::int64_t next =
      static_cast<std::int64_t>((size + segment_bytes - 1) / segment_bytes) - 1;
  std::uint64_t scanned = 0;
  while (next >= 0 && (threads <= 1 || scanned < options.thread_threshold)) {
    const std::uint64_t i = static_cast<std::uint64_t>(next);
    const std::uint64_t from = i * segment_bytes;
    SegmentReport report = scan.Run(from, segment_end(i), [] { return false; });
    if (verdict.Take(report)) return verdict.Finish();
    scanned += segment_end(i) - from;
    --next;
  }
  if (next < 0) return verdict.Finish();

  // The rest on several threads, each claiming the next segment from the
  // end. A logon line of the node (or a failure) settles every segment
  // before it, so those are left alone; every segment after the settling
  // one runs to its end.
  std::vector<SegmentReport> reports(static_cast<std::size_t>(next) + 1);
  std::atomic<std::int64_t> claim{next};
  std::atomic<std::int64_t> settled{-1};
  const auto work = [&](SegmentScan& own) {
    for (;;) {
      const std::int64_t i = claim.fetch_sub(1);
      if (i < 0 || i < settled.load()) return;
      const std::uint64_t from = static_cast<std::uint64_t>(i) * segment_bytes;
      SegmentReport report =
          own.Run(from, segment_end(static_cast<std::uint64_t>(i)),
                  [&] { return settled.load(std::memory_order_relaxed) > i; });
      if (report.node_logon || report.failure) {
        std::int64_t seen = settled.load();
        while (seen < i && !settled.compare_exchange_weak(seen, i)) {
        }
      }
      reports[static_cast<std::size_t>(i)] = std::move(report);
    }
  };
  const std::size_t helper_chunk = std::min(chunk_bytes, kHelperChunkBytes);
  const auto help = [&] {
    // A helper that cannot have its buffer leaves its share to the others.
    std::optional<ChunkBuffer> own_buffer;
    try {
      own_buffer.emplace(helper_chunk);
    } catch (const std::bad_alloc&) {
      return;
    }
    SegmentScan own(log, size, helper_chunk, kernels, node, *own_buffer);
    work(own);
  };
  std::vector<std::thread> helpers;
  helpers.reserve(threads - 1);
  for (unsigned t = 1; t < threads; ++t) {
    // Where the host lets no more threads start, fewer do the work.
    try {
      helpers.emplace_back(help);
    } catch (const std::system_error&) {
      break;
    }
  }
  work(scan);
  for (std::thread& helper : helpers) helper.join();
  for (std::int64_t i = next; i >= 0; --i) {
    if (verdict.Take(reports[static_cast<std::size_t>(i)])) break;
  }
  return verdict.Finish();
}

}  // namespace vexo
