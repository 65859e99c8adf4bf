// src/run/scan_filter.h: the vector filter of the sysop-log scan, one
// template over the vector width. It finds, from the end of a buffer, the
// telling bytes of the caller-ID marks and of the board's logon lines, and
// the line ends; which line they belong to and whether they count is the
// segment scan's to say.
//
// The template is instantiated once a width, each in a file of its own
// built for its processor (scan_filter.cc: SSE2, which every x86-64
// processor has, and a byte a step for any other processor;
// scan_filter_avx2.cc: AVX2), with lanes types private to
// that file: no code built for AVX2 can stand in for the SSE2 code of
// another file. So the template calls only its lanes and compiler
// built-ins, and takes only constants from the scan's geometry.
#pragma once
#include <cstddef>
#include <cstdint>

#include "run/scan_geometry.h"

namespace vexo::scan {

inline constexpr std::size_t kNpos = static_cast<std::size_t>(-1);

// What a telling byte tells, by the byte itself.
enum class TellingByte { kNumber, kKeyboard, kLogon };
inline constexpr TellingByte TellingByteOf(char c) {
  return c == kNumberMark[kColonAt]       ? TellingByte::kNumber
         : c == kKeyboardMark[kBracketAt] ? TellingByte::kKeyboard
                                          : TellingByte::kLogon;
}

// What a segment's scan still looks for: every mark (until one outside the
// window is known), hits and logon lines, or logon lines alone (once the
// last hit is known).
enum class Sought { kEveryMark, kHitsAndLogons, kLogons };

// The line ends among the 128 bytes before a telling byte: bit i of
// `below[0]` stands for the byte 128 - i before it, of `below[1]` for the
// byte 64 - i before it.
// Most lines are short, so this finds the line's start without a search.
// Each telling byte looks at its own 128 bytes: masks of 64-byte blocks
// shared by the telling bytes of neighbouring lines cost more than they
// save where a block holds at most one (a log of logons with the mark at
// column 66), measured with AVX2.
struct EndsBefore {
  std::uint64_t below[2];

  // How many bytes before the telling byte the nearest line end stands, 1
  // to 128; 0 when none of the 128 is one.
  std::size_t NearestBack() const {
    if (below[1] != 0) return 64 - Highest64(below[1]);
    if (below[0] != 0) return 128 - Highest64(below[0]);
    return 0;
  }
};

// Whether the telling byte `telling` at `k`, with `ends` before it, is one
// the scan must look at. A mark's line must start where the mark begins at a
// position in the window, unless marks anywhere are wanted; a logon line's
// an even number of bytes before its L (more than 128 bytes before the
// telling byte is left to the scan). Near the buffer's start the line may
// start with the buffer: say yes.
bool NeedsALook(char telling, std::size_t k, const EndsBefore& ends,
                Sought sought);

// Both search a buffer backwards over [lo, hi) and return an index or
// kNpos; they may read 128 bytes before p + lo and 64 after p + hi.
// `last_candidate` gives the highest telling byte with the line ends
// before it, of those `sought` asks for.
struct Kernels {
  std::size_t (*last_candidate)(const char* p, std::size_t lo, std::size_t hi,
                                Sought sought, EndsBefore& ends);
  std::size_t (*last_line_end)(const char* p, std::size_t lo, std::size_t hi);
};

// The widest kernels the processor has; with `allow_avx2` false, SSE2.
const Kernels& ChooseKernels(bool allow_avx2);

// The AVX2 kernels, where they are built (x86 only).
const Kernels* Avx2Kernels();

// The same filter a byte at a time: the kernels of a processor that has
// no vector step the filter knows, built on every processor so that its
// tests run everywhere.
const Kernels& ByteKernels();

// The filter lets through the telling byte of every mark and of a logon
// line, and little else: a colon with a blank after it, an R before it
// and an N six bytes back; a closing bracket with a D before it and an
// opening bracket nine bytes back; an N between "o" and a blank, with the
// N of "node" after the blank and an L four bytes back (a-z in either
// case). Its first step asks each byte the questions that few bytes of a
// log pass, the first and last byte of each mark among them, so that a
// line of a log ("08:15:02  Node 1  Read message ...", a "(1234 bytes)",
// a "Xumber: ") almost never gets to the second: most of the log costs
// five loads and a few compares a vector, whatever its lines hold.
//
template <typename Lanes>
struct Filter {
  using V = typename Lanes::V;
  static constexpr std::size_t kWidth = Lanes::kWidth;
  static constexpr std::size_t kBlock = 64;
  static constexpr int kPerBlock = static_cast<int>(kBlock / kWidth);

  static std::size_t LastCandidate(const char* p, std::size_t lo,
                                   std::size_t hi, Sought sought,
                                   EndsBefore& ends) {
    const bool logons = sought == Sought::kLogons;
    while (hi - lo >= kBlock) {
      const std::size_t b = hi - kBlock;
      V first[kPerBlock];
      V any = first[0] = FirstStep(p + b, logons);
      for (int i = 1; i < kPerBlock; ++i) {
        first[i] =
            FirstStep(p + b + kWidth * static_cast<std::size_t>(i), logons);
        any = Lanes::Or(any, first[i]);
      }
      if (Lanes::Bits(any) != 0) {
        for (int i = kPerBlock - 1; i >= 0; --i) {
          const std::size_t at = b + kWidth * static_cast<std::size_t>(i);
          if (const std::uint32_t m = SecondStep(p + at, first[i])) {
            const std::size_t k = Pick(p, at, m, sought, ends);
            if (k != kNpos) return k;
          }
        }
      }
      hi = b;
    }
    while (hi > lo) {
      const std::size_t b = hi - lo >= kWidth ? hi - kWidth : lo;
      const std::uint32_t m =
          SecondStep(p + b, FirstStep(p + b, logons)) & Below(b, hi);
      if (m != 0) {
        const std::size_t k = Pick(p, b, m, sought, ends);
        if (k != kNpos) return k;
      }
      hi = b;
    }
    return kNpos;
  }

  static std::size_t LastLineEnd(const char* p, std::size_t lo,
                                 std::size_t hi) {
    while (hi - lo >= kBlock) {
      const std::size_t b = hi - kBlock;
      V ends[kPerBlock];
      V any = ends[0] = Ends(p + b);
      for (int i = 1; i < kPerBlock; ++i) {
        ends[i] = Ends(p + b + kWidth * static_cast<std::size_t>(i));
        any = Lanes::Or(any, ends[i]);
      }
      if (Lanes::Bits(any) != 0) {
        for (int i = kPerBlock - 1; i >= 0; --i) {
          if (const std::uint32_t m = Lanes::Bits(ends[i]))
            return Highest(b + kWidth * static_cast<std::size_t>(i), m);
        }
      }
      hi = b;
    }
    while (hi > lo) {
      const std::size_t b = hi - lo >= kWidth ? hi - kWidth : lo;
      const std::uint32_t m = Lanes::Bits(Ends(p + b)) & Below(b, hi);
      if (m != 0) return Highest(b, m);
      hi = b;
    }
    return kNpos;
  }

 private:
  static V Folded(const char* p) {
    return Lanes::Or(Lanes::Load(p), Lanes::Splat(0x20));
  }
  // The bytes looked for, as the marks spell them; letters as the fold
  // leaves them.
  static constexpr char Fold(char c) { return static_cast<char>(c | 0x20); }
  static constexpr char kColon = kNumberMark[kColonAt];
  static constexpr char kBlank = kNumberMark[kColonAt + 1];
  static constexpr char kNumberN = Fold(kNumberMark[0]);
  static constexpr char kNumberR = Fold(kNumberMark[kColonAt - 1]);
  static constexpr char kBracket = kKeyboardMark[kBracketAt];
  static constexpr char kOpening = kKeyboardMark[0];
  static constexpr char kKeyboardD = Fold(kKeyboardMark[kBracketAt - 1]);
  static constexpr char kLogonN = Fold(kLogonMark[kLogonAt]);
  static constexpr char kLogonO = Fold(kLogonMark[kLogonAt - 1]);
  static constexpr char kLogonL = Fold(kLogonMark[0]);
  static constexpr char kNodeN = Fold(kLogonMark[kLogonAt + 2]);
  static_assert(kLogonMark[kLogonAt + 1] == kBlank);

  // First step: a colon with a blank after it and an N six bytes back, a
  // closing bracket with an opening one nine bytes back, or an N between
  // a blank and an N; with `logons`, the last alone.
  static V FirstStep(const char* p, bool logons) {
    const V v = Lanes::Load(p);
    const V blank_after = Lanes::Is(Lanes::Load(p + 1), kBlank);
    const V n_blank_n = Lanes::And(
        Lanes::And(Lanes::Is(Lanes::Or(v, Lanes::Splat(0x20)), kLogonN),
                   Lanes::Is(Folded(p + 2), kNodeN)),
        blank_after);
    if (logons) return n_blank_n;
    const V colon = Lanes::And(Lanes::And(Lanes::Is(v, kColon), blank_after),
                               Lanes::Is(Folded(p - kColonAt), kNumberN));
    const V bracket =
        Lanes::And(Lanes::Is(v, kBracket),
                   Lanes::Is(Lanes::Load(p - kBracketAt), kOpening));
    return Lanes::Or(Lanes::Or(colon, bracket), n_blank_n);
  }

  // Second step over a vector whose first step found something: the byte
  // before the telling byte, and the L of a logon line.
  static std::uint32_t SecondStep(const char* p, V first) {
    const V before = Folded(p - 1);
    const V v = Lanes::Load(p);
    const V is_colon = Lanes::Is(v, kColon),
            is_bracket = Lanes::Is(v, kBracket);
    const V logon = Lanes::And(Lanes::Is(before, kLogonO),
                               Lanes::Is(Folded(p - kLogonAt), kLogonL));
    const V ok = Lanes::Or(
        Lanes::Or(Lanes::And(is_colon, Lanes::Is(before, kNumberR)),
                  Lanes::And(is_bracket, Lanes::Is(before, kKeyboardD))),
        Lanes::AndNot(Lanes::Or(is_colon, is_bracket), logon));
    return Lanes::Bits(Lanes::And(first, ok));
  }

  static V Ends(const char* p) {
    const V v = Lanes::Load(p);
    return Lanes::Or(Lanes::Is(v, '\r'), Lanes::Is(v, '\n'));
  }

  static EndsBefore EndsBelow(const char* q) {
    EndsBefore e;
    for (int half = 0; half < 2; ++half) {
      const char* b = q - 128 + 64 * half;
      std::uint64_t bits = 0;
      for (int i = 0; i < kPerBlock; ++i) {
        bits |= static_cast<std::uint64_t>(
                    Lanes::Bits(Ends(b + kWidth * static_cast<std::size_t>(i))))
                << (kWidth * static_cast<std::size_t>(i));
      }
      e.below[half] = bits;
    }
    return e;
  }

  // Of the telling bytes `m` of the vector at `at`, from the highest, the
  // first the scan must look at.
  static std::size_t Pick(const char* p, std::size_t at, std::uint32_t m,
                          Sought sought, EndsBefore& ends) {
    while (m != 0) {
      const std::size_t k = Highest(at, m);
      ends = EndsBelow(p + k);
      if (NeedsALook(p[k], k, ends, sought)) return k;
      m &= ~(std::uint32_t{1} << (k - at));
    }
    return kNpos;
  }

  // Index of the highest set bit of `bits` (nonzero) in a vector at `base`.
  static std::size_t Highest(std::size_t base, std::uint32_t bits) {
    return base + 31 - static_cast<std::size_t>(__builtin_clz(bits));
  }
  // Bits for the bytes of a vector starting at `b` that lie below `hi`.
  static std::uint32_t Below(std::size_t b, std::size_t hi) {
    return hi - b >= kWidth ? ~std::uint32_t{0}
                            : (std::uint32_t{1} << (hi - b)) - 1;
  }
};

}  // namespace vexo::scan
