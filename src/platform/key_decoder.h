// src/platform/key_decoder.h: bytes from a terminal turned into the
// program's keys, as the sysop pressed them.
#pragma once
#include <chrono>
#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/keys.h"

namespace vexo {

// Decodes a whole input at once; what is cut off at its end counts as
// finished (a trailing lone ESC is Esc).
//
// Backspace (127 or 8) is keys::kBackspace, CR keys::kEnter, Ctrl-L (12)
// keys::kRedraw; ESC [ A-D and ESC O A-D, with or without numeric
// parameters (ESC [ 1 ; 5 A), are the four arrows. Every other sequence
// that starts ESC [ or ESC O (CSI up to its final byte, SS3, X10 and SGR
// mouse reports, bracketed paste markers) is consumed whole and becomes one
// keys::kOther, never Esc followed by letters. ESC before any other byte
// is keys::kEsc, and that byte a key of its own: the screens take no Alt
// keys, so Esc then "2" typed quickly, or arriving together, is Esc and
// "2". A UTF-8 character of two to four bytes is one keys::kOther. Any
// other byte is a key of its own.
std::vector<Key> DecodeKeys(std::string_view bytes);

// The same decoding for a live terminal, where a key's bytes may arrive in
// pieces and a lone ESC can only be told from the start of a sequence by
// the pause after it.
class KeyDecoder {
 public:
  // What the decoder holds of a key whose bytes have not all come.
  enum class Held {
    kNothing,
    kLoneEsc,    // one ESC: the Esc key, unless "[" or "O" follows at once
    kSequence,   // ESC [ or ESC O and more: the rest always follows
    kCharacter,  // the start of a UTF-8 character
  };

  void Feed(std::string_view bytes);
  // The oldest decoded key; nullopt when none is ready.
  std::optional<Key> Next();
  bool has_key() const { return !keys_.empty(); }
  Held held() const;
  // No more bytes are coming (a pause long enough for what is held, or the
  // end of input): whatever is held becomes keys.
  void Finish();

 private:
  void Decode(bool finished);
  std::string partial_;
  std::deque<Key> keys_;
};

// Where a live terminal's bytes come from, in the host's own terms.
class TerminalBytes {
 public:
  enum class Ready {
    kBytes,    // a read finds bytes, or the input's end
    kNothing,  // the time ran out, or the wait was interrupted
    kEnded,    // the input can never deliver a byte
    kResized,  // the window's size changed
  };
  virtual ~TerminalBytes() = default;
  // Waits up to `ms` (negative: as long as it takes) for one of the above.
  virtual Ready Wait(int ms) = 0;
  // Up to `size` bytes of what has come: how many (0: the read was
  // interrupted); nullopt at the input's end or when it cannot be read.
  virtual std::optional<std::size_t> Read(char* buffer, std::size_t size) = 0;
};

// The keys of a live terminal: the decoder, when the first byte of the key
// it holds came, and whether the input has ended.
struct LiveKeys {
  KeyDecoder decoder;
  std::chrono::steady_clock::time_point held_since;
  bool closed = false;
};

// The next key from `bytes`, waiting up to `timeout_ms` for it (0: takes
// only what is there; negative: until a key comes or input ends); nullopt
// when none came in time or the input has ended. A change of the window's
// size is keys::kRedraw. A lone ESC becomes Esc after 200 ms without a
// further byte; once "[" or "O" has followed it, the rest of the sequence
// is awaited however long it takes; the rest of a UTF-8 character for 250
// ms. `timeout_ms` bounds these waits too: a key still in pieces at the
// deadline stays held for the next call.
std::optional<Key> ReadLiveKey(TerminalBytes& bytes, LiveKeys& live,
                               int timeout_ms);

}  // namespace vexo
