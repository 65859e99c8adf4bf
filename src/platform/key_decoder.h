// src/platform/key_decoder.h: bytes from a terminal turned into the
// program's keys, as the sysop pressed them.
#pragma once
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

}  // namespace vexo
