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

// What one segment of the log holds, from its end down to the node's
// logon line, a failure, or the segment's start: the rule told its lines.
struct SegmentReport {
  CallerIdRule rule;
  // Left off because a segment later in the log settled the answer.
  bool abandoned = false;
};

// The scan of one segment at a time, on one thread, into its own buffer.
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
  // Reads the chunk [start, end) with its margins; false when the read
  // failed or came back short, which the rule is told.
  bool ReadChunk(std::uint64_t start, std::uint64_t end);
  // The telling bytes of the chunk read, from its end; false once the
  // rule is settled.
  bool ScanChunk(std::uint64_t start, std::uint64_t end);
  // Finds where the line of the telling byte at `k` starts, from the line
  // ends before it; false when it starts before the buffer.
  bool FindLineStart(std::size_t k, const EndsBefore& ends);
  // Tells the rule whose logon line the line just found is; false when it
  // is the node's, which settles the segment.
  bool TellLogonLine();
  // Looks at the mark whose telling byte is at `k`, in the current line.
  void LookAtMark(std::size_t k);

  // What the scan looks for, by what the rule has been told.
  Sought SoughtNow() const;
  // The highest offset within a line of a telling byte that still counts.
  std::size_t LastTell() const;
  // Index in the buffer of the log's byte at `offset`, which it holds.
  std::size_t Index(std::uint64_t offset) const {
    return static_cast<std::size_t>(offset - read_from_);
  }
  // The bytes from `line_start_` on, up to the cut: the buffer holds the
  // line to its cut or the log's end.
  std::string_view FromLineStart() const;
  // The cut line that starts at `line_start_`, without its line end.
  std::string_view CutLine() const;

  const RandomReader& log_;
  const std::uint64_t size_;
  const std::size_t chunk_bytes_;
  const Kernels& kernels_;
  const NodeNumber& node_;
  ChunkBuffer& buffer_;

  // The run's state.
  SegmentReport report_;
  // The buffer holds the log from `read_from_` to `read_to_`.
  std::uint64_t read_from_ = 0;
  std::uint64_t read_to_ = 0;
  // Where the current line starts, once known: it holds every telling byte
  // from there up to the last one looked at, and the rule has been told
  // whose logon line it is.
  std::optional<std::uint64_t> line_start_;
  // Else, when set: no line end stands from here up to the last telling
  // byte looked at, so the next search for one starts here.
  std::optional<std::uint64_t> clean_from_;
  // Telling bytes at or above `cursor_` need no look; it drops past the
  // rest of a line once nothing more in it can count.
  std::uint64_t cursor_ = 0;
};

template <typename Abandon>
SegmentReport SegmentScan::Run(std::uint64_t lo, std::uint64_t hi,
                               Abandon abandon) {
  report_ = {};
  line_start_.reset();
  clean_from_.reset();
  cursor_ = hi;
  // The first chunk is small, as most logs end with the call's logon
  // line; they grow to the full size when none comes.
  std::size_t chunk_bytes = std::min(chunk_bytes_, kFirstChunkBytes);
  for (std::uint64_t end = hi; end > lo;
       chunk_bytes = std::min(chunk_bytes_, 2 * chunk_bytes)) {
    // Chunks start at whole multiples of the chunk size from the log's
    // start, so reads stay on page boundaries.
    const std::uint64_t start =
        std::max(lo, (end - 1) / chunk_bytes * chunk_bytes);
    // Below the cursor, else nothing in this chunk can count: the rest of
    // a long line.
    if (cursor_ > start) {
      if (abandon()) {
        report_.abandoned = true;
        break;
      }
      if (!ReadChunk(start, end) || !ScanChunk(start, end)) break;
    }
    end = start;
  }
  return std::move(report_);
}

bool SegmentScan::ReadChunk(std::uint64_t start, std::uint64_t end) {
  read_from_ = start - std::min<std::uint64_t>(start, ChunkBuffer::kMargin);
  read_to_ = std::min(size_, end + ChunkBuffer::kMargin);
  const std::size_t read_bytes = Index(read_to_);
  const Result<std::size_t> got =
      log_.ReadAt(read_from_, buffer_.data(), read_bytes);
  if (!got) {
    report_.rule.Fail(got.failure());
    return false;
  }
  // A log cut short under the scan is a failure, never a silent miss.
  if (*got != read_bytes) {
    report_.rule.Fail(Failure{FailureKind::InputPastEnd});
    return false;
  }
  buffer_.EndAt(read_bytes);
  return true;
}

bool SegmentScan::ScanChunk(std::uint64_t start, std::uint64_t end) {
  for (;;) {
    const std::uint64_t top = std::min(cursor_, end);
    if (top <= start) return true;
    EndsBefore ends;
    const std::size_t k = kernels_.last_candidate(
        buffer_.data(), Index(start), Index(top), SoughtNow(), ends);
    if (k == kNpos) {
      cursor_ = start;
      return true;
    }
    cursor_ = read_from_ + k;
    if (!line_start_ || cursor_ < *line_start_) {
      if (!FindLineStart(k, ends)) {
        // More than a cut line below every telling byte left in the
        // chunk: none of them counts, and the line's logon line prefix
        // (if any) lies in a chunk below.
        cursor_ = start;
        return true;
      }
      // A new line: a logon line of the node ends the scan of the
      // segment, whatever else the line holds.
      if (!TellLogonLine()) return false;
    }
    LookAtMark(k);
  }
}

bool SegmentScan::FindLineStart(std::size_t k, const EndsBefore& ends) {
  // The bytes just before the telling byte first, then a search on down
  // from below them (or from where the last one left off).
  const std::size_t back = ends.NearestBack();
  std::size_t end = back != 0 ? k - back : kNpos;
  if (end == kNpos) {
    // Bits for bytes before the buffer's data are never set.
    const std::uint64_t searched = cursor_ - std::min<std::uint64_t>(k, 128);
    const std::uint64_t from =
        clean_from_ && searched >= *clean_from_ ? *clean_from_ : searched;
    end = kernels_.last_line_end(buffer_.data(), 0, Index(from));
  }
  clean_from_.reset();
  if (end != kNpos) {
    line_start_ = read_from_ + end + 1;
  } else if (read_from_ == 0) {
    line_start_ = 0;
  } else {
    line_start_.reset();
    clean_from_ = read_from_;
    return false;
  }
  return true;
}

bool SegmentScan::TellLogonLine() {
  // Only its start is read to tell, so its end is looked for only for
  // the node's.
  switch (LogonLineOf(FromLineStart(), node_)) {
    case LogonLine::kThisNode:
      report_.rule.NodeLogon(CutLine());
      return false;
    case LogonLine::kOtherNode:
      report_.rule.OtherLogon();
      break;
    case LogonLine::kNone:
      break;
  }
  return true;
}

void SegmentScan::LookAtMark(std::size_t k) {
  const std::uint64_t line_start = *line_start_;
  // The line is told apart already: with only logon lines sought, or for
  // its own logon telling byte, nothing more in it counts.
  if (SoughtNow() == Sought::kLogons) {
    cursor_ = line_start;
    return;
  }
  const TellingByte kind = scan::TellingByteOf(buffer_.data()[k]);
  if (kind == TellingByte::kLogon) return;
  const std::uint64_t offset = cursor_ - line_start;
  if (offset > LastTell()) {
    cursor_ = line_start + LastTell() + 1;
    return;
  }
  const bool colon = kind == TellingByte::kNumber;
  const std::string_view mark = colon ? kNumberMark : kKeyboardMark;
  const std::size_t back = colon ? kColonAt : kBracketAt;
  if (offset < back) return;
  const std::size_t index = static_cast<std::size_t>(offset - back);
  const bool in_window = index >= kFirstHitIndex && index <= kLastHitIndex;
  // Once a mark outside the window is known, only hits count.
  if (!in_window && report_.rule.has_mark_outside()) return;
  // The mark must lie wholly in the cut line, blank included.
  if (index + mark.size() > kMaxLineBytes ||
      cursor_ - back + mark.size() > size_ ||
      !SpellsMark(buffer_.data() + k - back, mark)) {
    return;
  }
  if (in_window) {
    report_.rule.Hit(line_start, *LastHitInLine(CutLine()));
    // Below the last hit only a logon line of the node can count.
    cursor_ = line_start;
    return;
  }
  report_.rule.MarkOutside(line_start);
  cursor_ = std::min(cursor_, line_start + LastTell() + 1);
}

Sought SegmentScan::SoughtNow() const {
  if (report_.rule.has_hit()) return Sought::kLogons;
  if (report_.rule.has_mark_outside()) return Sought::kHitsAndLogons;
  return Sought::kEveryMark;
}

std::size_t SegmentScan::LastTell() const {
  // Until one mark outside the window is found, any telling byte in the
  // cut line counts; after it, only those where a hit can be.
  return report_.rule.has_mark_outside() ? kLastWindowTell : kLastLineTell;
}

std::string_view SegmentScan::FromLineStart() const {
  return std::string_view(
      buffer_.data() + Index(*line_start_),
      std::min<std::size_t>(kMaxLineBytes,
                            static_cast<std::size_t>(read_to_ - *line_start_)));
}

std::string_view SegmentScan::CutLine() const {
  const std::string_view line = FromLineStart();
  return line.substr(
      0, static_cast<std::size_t>(
             std::find_if(line.begin(), line.end(), IsLineEnd) - line.begin()));
}

// The most a helper thread reads at a time: with the caller's chunk, eight
// threads stay within 16 MiB.
constexpr std::size_t kHelperChunkBytes = 1 << 20;
// More threads only wait for each other on the kernel's copy of the pages.
constexpr unsigned kMostThreads = 8;

// The log in segments of `bytes`, numbered from its start, and what
// ScanBackward was asked.
struct Segments {
  const RandomReader& log;
  const NodeNumber& node;
  const Kernels& kernels;
  std::uint64_t size;
  std::uint64_t bytes;
  std::size_t chunk_bytes;
  unsigned threads;
  std::uint64_t thread_threshold;

  std::int64_t count() const {
    return static_cast<std::int64_t>((size + bytes - 1) / bytes);
  }
  std::uint64_t start(std::int64_t i) const {
    return static_cast<std::uint64_t>(i) * bytes;
  }
  std::uint64_t end(std::int64_t i) const {
    return std::min(size, start(i) + bytes);
  }
};

// The segments from `next` down on the caller's thread alone, while
// `thread_threshold` bytes are not scanned (all of them on one thread),
// until the answer settles: most logs end with the call's logon line.
// Returns the segment to go on with, -1 when none is left.
std::int64_t ScanTheEnd(const Segments& segments, SegmentScan& scan,
                        CallerIdRule& rule) {
  std::int64_t next = segments.count() - 1;
  std::uint64_t scanned = 0;
  while (next >= 0 &&
         (segments.threads <= 1 || scanned < segments.thread_threshold)) {
    SegmentReport report = scan.Run(segments.start(next), segments.end(next),
                                    [] { return false; });
    rule.Before(std::move(report.rule));
    if (rule.settled()) return -1;
    scanned += segments.end(next) - segments.start(next);
    --next;
  }
  return next;
}

// Segments `next` down to 0 on several threads, each claiming the next
// segment from the end. A logon line of the node (or a failure) settles
// every segment before it, so those are left alone; every segment after
// the settling one runs to its end. The reports, in the log's order.
std::vector<SegmentReport> ScanOnThreads(const Segments& segments,
                                         SegmentScan& scan, std::int64_t next) {
  std::vector<SegmentReport> reports(static_cast<std::size_t>(next) + 1);
  std::atomic<std::int64_t> claim{next};
  std::atomic<std::int64_t> settled{-1};
  const auto work = [&](SegmentScan& own) {
    for (;;) {
      const std::int64_t i = claim.fetch_sub(1);
      if (i < 0 || i < settled.load()) return;
      SegmentReport report = own.Run(segments.start(i), segments.end(i), [&] {
        return settled.load(std::memory_order_relaxed) > i;
      });
      if (report.rule.settled()) {
        std::int64_t seen = settled.load();
        while (seen < i && !settled.compare_exchange_weak(seen, i)) {
        }
      }
      reports[static_cast<std::size_t>(i)] = std::move(report);
    }
  };
  const std::size_t helper_chunk =
      std::min(segments.chunk_bytes, kHelperChunkBytes);
  const auto help = [&] {
    // A helper that cannot have its buffer leaves its share to the others.
    std::optional<ChunkBuffer> own_buffer;
    try {
      own_buffer.emplace(helper_chunk);
    } catch (const std::bad_alloc&) {
      return;
    }
    SegmentScan own(segments.log, segments.size, helper_chunk, segments.kernels,
                    segments.node, *own_buffer);
    work(own);
  };
  std::vector<std::thread> helpers;
  helpers.reserve(segments.threads - 1);
  for (unsigned t = 1; t < segments.threads; ++t) {
    // Where the host lets no more threads start, fewer do the work.
    try {
      helpers.emplace_back(help);
    } catch (const std::system_error&) {
      break;
    }
  }
  work(scan);
  for (std::thread& helper : helpers) helper.join();
  return reports;
}

}  // namespace

Result<LogScan> ScanBackward(const RandomReader& log, const NodeNumber& node,
                             const ScanOptions& options) {
  const Segments segments{
      .log = log,
      .node = node,
      .kernels = scan::ChooseKernels(options.use_avx2),
      .size = log.Size(),
      .bytes = std::max<std::uint64_t>(options.segment_bytes, 1),
      .chunk_bytes = std::max<std::size_t>(options.chunk_bytes, 1),
      .threads = std::clamp(options.threads, 1u, kMostThreads),
      .thread_threshold = options.thread_threshold};
  CallerIdRule rule;
  ChunkBuffer buffer(segments.chunk_bytes);
  SegmentScan scan(log, segments.size, segments.chunk_bytes, segments.kernels,
                   node, buffer);
  const std::int64_t next = ScanTheEnd(segments, scan, rule);
  if (next >= 0) {
    std::vector<SegmentReport> reports = ScanOnThreads(segments, scan, next);
    for (std::int64_t i = next; i >= 0 && !rule.settled(); --i)
      rule.Before(std::move(reports[static_cast<std::size_t>(i)].rule));
  }
  return std::move(rule).Answer();
}

}  // namespace vexo
