#include "platform/key_decoder.h"

#include <cstdint>
#include <optional>

namespace vexo {
namespace {

// A sequence longer than this is not from a keyboard; it is dropped as one
// key so that no input can make the decoder hold an unbounded prefix.
constexpr std::size_t kMaxSequence = 256;

// A lone ESC is the Esc key once this long has passed without another
// byte. An arrow's ESC [ A is one write of the sysop's terminal, but a link
// may deliver its ESC alone and the rest a packet later: the wait covers
// that gap on the links sysops use (see "Keys" in the README), and is still
// short enough that the Esc key feels immediate. Once "[" or "O" has come
// after the ESC, the sequence is never cut: its end is awaited however long.
constexpr int kEscTimeoutMs = 200;
// The rest of a UTF-8 character; a lone byte of another code page is a key
// of its own once this has passed.
constexpr int kCharacterTimeoutMs = 250;

// One step of decoding: `length` bytes make `key`; length 0 means the
// bytes so far are the start of a key whose rest has not arrived (and
// `key` means nothing).
struct Step {
  std::size_t length;
  Key key;
};

constexpr Step kNeedMore{0, keys::kOther};

std::uint8_t At(std::string_view s, std::size_t i) {
  return static_cast<std::uint8_t>(s[i]);
}

bool IsArrowParameters(std::string_view params) {
  for (char c : params) {
    if ((c < '0' || c > '9') && c != ';') return false;
  }
  return true;
}

Key ArrowOrOther(char final_byte, std::string_view params) {
  if (!IsArrowParameters(params)) return keys::kOther;
  switch (final_byte) {
    case 'A':
      return keys::kUp;
    case 'B':
      return keys::kDown;
    case 'C':
      return keys::kRight;
    case 'D':
      return keys::kLeft;
    default:
      return keys::kOther;
  }
}

// CSI (from = 2, after ESC [) or SS3 (after ESC O): parameter bytes
// 0x30-0x3F, intermediate bytes 0x20-0x2F, then one final byte 0x40-0x7E.
// A byte that fits none of them ends the sequence before it.
Step ControlSequence(std::string_view s, bool finished) {
  for (std::size_t i = 2; i < s.size(); ++i) {
    const std::uint8_t c = At(s, i);
    if (c >= 0x40 && c <= 0x7E) {
      return {i + 1, ArrowOrOther(static_cast<char>(c), s.substr(2, i - 2))};
    }
    if (c < 0x20 || c > 0x7E || i + 1 >= kMaxSequence) {
      return {i, keys::kOther};
    }
  }
  return finished ? Step{s.size(), keys::kOther} : kNeedMore;
}

// A sequence of a fixed `length` (mouse report, Linux console F1-F5).
Step Fixed(std::string_view s, std::size_t length, bool finished) {
  if (s.size() >= length) return {length, keys::kOther};
  return finished ? Step{s.size(), keys::kOther} : kNeedMore;
}

Step Escape(std::string_view s, bool finished) {
  if (s.size() == 1) return finished ? Step{1, keys::kEsc} : kNeedMore;
  const std::uint8_t next = At(s, 1);
  if (next == '[') {
    if (s.size() == 2) return finished ? Step{2, keys::kOther} : kNeedMore;
    if (s[2] == 'M') return Fixed(s, 6, finished);  // X10 mouse: 3 bytes
    if (s[2] == '[') return Fixed(s, 4, finished);  // Linux console F1-F5
    return ControlSequence(s, finished);
  }
  if (next == 'O') {
    if (s.size() == 2) return finished ? Step{2, keys::kOther} : kNeedMore;
    return ControlSequence(s, finished);
  }
  // The screens take no Alt keys, and what Alt would send (ESC, then the
  // key) is what a sysop typing Esc and then the key quickly sends too:
  // both are Esc, then the key.
  return {1, keys::kEsc};
}

// Length of the UTF-8 character that `lead` starts, 0 when it starts none,
// and the range its second byte must lie in (no overlong forms, no
// surrogates, nothing past U+10FFFF).
struct Utf8Lead {
  std::size_t length;
  std::uint8_t low, high;
};

Utf8Lead LeadOf(std::uint8_t lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return {2, 0x80, 0xBF};
  if (lead == 0xE0) return {3, 0xA0, 0xBF};
  if (lead == 0xED) return {3, 0x80, 0x9F};
  if (lead >= 0xE1 && lead <= 0xEF) return {3, 0x80, 0xBF};
  if (lead == 0xF0) return {4, 0x90, 0xBF};
  if (lead >= 0xF1 && lead <= 0xF3) return {4, 0x80, 0xBF};
  if (lead == 0xF4) return {4, 0x80, 0x8F};
  return {0, 0, 0};
}

Step Utf8(std::string_view s, bool finished) {
  const Key single = Key::Char(s[0]);
  const Utf8Lead lead = LeadOf(At(s, 0));
  if (lead.length == 0) return {1, single};
  for (std::size_t i = 1; i < lead.length; ++i) {
    if (i >= s.size()) return finished ? Step{1, single} : kNeedMore;
    const std::uint8_t c = At(s, i);
    const std::uint8_t low = i == 1 ? lead.low : 0x80;
    const std::uint8_t high = i == 1 ? lead.high : 0xBF;
    if (c < low || c > high) return {1, single};
  }
  return {lead.length, keys::kOther};
}

Step DecodeOne(std::string_view s, bool finished) {
  const std::uint8_t b = At(s, 0);
  if (b == 0x1B) return Escape(s, finished);
  if (b == 0x7F || b == 0x08) return {1, keys::kBackspace};
  if (b == '\r') return {1, keys::kEnter};
  if (b == 0x0C) return {1, keys::kRedraw};  // Ctrl-L
  if (b >= 0x80) return Utf8(s, finished);
  return {1, Key::Char(static_cast<char>(b))};
}

}  // namespace

void KeyDecoder::Feed(std::string_view bytes) {
  partial_.append(bytes);
  Decode(false);
}

std::optional<Key> KeyDecoder::Next() {
  if (keys_.empty()) return std::nullopt;
  const Key key = keys_.front();
  keys_.pop_front();
  return key;
}

KeyDecoder::Held KeyDecoder::held() const {
  if (partial_.empty()) return Held::kNothing;
  if (partial_[0] != '\x1b') return Held::kCharacter;
  if (partial_.size() == 1) return Held::kLoneEsc;
  return Held::kSequence;
}

void KeyDecoder::Finish() { Decode(true); }

void KeyDecoder::Decode(bool finished) {
  std::size_t pos = 0;
  while (pos < partial_.size()) {
    Step step = DecodeOne(std::string_view(partial_).substr(pos), finished);
    if (step.length == 0) break;
    keys_.push_back(step.key);
    pos += step.length;
  }
  partial_.erase(0, pos);
}

std::vector<Key> DecodeKeys(std::string_view bytes) {
  KeyDecoder decoder;
  decoder.Feed(bytes);
  decoder.Finish();
  std::vector<Key> keys;
  while (std::optional<Key> key = decoder.Next()) keys.push_back(*key);
  return keys;
}

namespace {

using SteadyClock = std::chrono::steady_clock;

// How long a key held in pieces waits for its rest, from its first byte;
// -1: as long as it takes.
int HeldWaitMs(KeyDecoder::Held held) {
  switch (held) {
    case KeyDecoder::Held::kLoneEsc:
      return kEscTimeoutMs;
    case KeyDecoder::Held::kCharacter:
      return kCharacterTimeoutMs;
    case KeyDecoder::Held::kNothing:
    case KeyDecoder::Held::kSequence:
      break;
  }
  return -1;
}

// Milliseconds from `now` until `then`, rounded up so that a wait never
// ends just before it and spins.
int MsUntil(SteadyClock::time_point now, SteadyClock::time_point then) {
  if (then <= now) return 0;
  const auto ms = std::chrono::ceil<std::chrono::milliseconds>(then - now);
  return static_cast<int>(ms.count());
}

}  // namespace

std::optional<Key> ReadLiveKey(TerminalBytes& bytes, LiveKeys& live,
                               int timeout_ms) {
  KeyDecoder& decoder = live.decoder;
  const auto deadline =
      SteadyClock::now() + std::chrono::milliseconds(timeout_ms);
  bool waited = false;
  for (;;) {
    if (decoder.has_key()) return decoder.Next();
    const KeyDecoder::Held held = decoder.held();
    if (live.closed) {
      if (held == KeyDecoder::Held::kNothing) return std::nullopt;
      decoder.Finish();
      continue;
    }
    const auto now = SteadyClock::now();
    std::optional<SteadyClock::time_point> until;
    if (const int held_wait = HeldWaitMs(held); held_wait >= 0) {
      until = live.held_since + std::chrono::milliseconds(held_wait);
      if (now >= *until) {
        decoder.Finish();
        continue;
      }
    }
    if (timeout_ms >= 0) {
      if (waited && now >= deadline) return std::nullopt;
      if (!until || deadline < *until) until = deadline;
    }
    const TerminalBytes::Ready ready =
        bytes.Wait(until ? MsUntil(now, *until) : -1);
    waited = true;
    if (ready == TerminalBytes::Ready::kResized) return keys::kRedraw;
    if (ready == TerminalBytes::Ready::kNothing) continue;
    char buffer[256];
    const std::optional<std::size_t> n =
        ready == TerminalBytes::Ready::kEnded
            ? std::nullopt
            : bytes.Read(buffer, sizeof buffer);
    if (!n) {
      // End of file, a hung-up line or an input that cannot be read: no key
      // will ever come, and waiting on would spin.
      live.closed = true;
      continue;
    }
    if (*n == 0) continue;
    const bool held_before = held != KeyDecoder::Held::kNothing;
    decoder.Feed(std::string_view(buffer, *n));
    // What is held now began in these bytes unless the old piece is still
    // waiting for its rest.
    if (!held_before || decoder.has_key()) {
      live.held_since = SteadyClock::now();
    }
  }
}

}  // namespace vexo
