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
// Backspace (127 or 8) is keys::kBackspace, CR keys::kEnter; ESC [ A-D and
// ESC O A-D, with or without numeric parameters (ESC [ 1 ; 5 A), are the
// four arrows; a lone ESC is keys::kEsc. Every other escape sequence (CSI up
// to its final byte, SS3, ESC plus one character as Alt sends it, X10 and
// SGR mouse reports, bracketed paste markers) is consumed whole and becomes
// one keys::kOther, never Esc followed by letters. A UTF-8 character of two
// to four bytes is one keys::kOther. Any other byte is a key of its own.
std::vector<Key> DecodeKeys(std::string_view bytes);

// The same decoding for a live terminal, where a key's bytes may arrive in
// pieces and a lone ESC can only be told from the start of a sequence by
// the pause after it.
class KeyDecoder {
 public:
  void Feed(std::string_view bytes);
  // The oldest decoded key; nullopt when none is ready.
  std::optional<Key> Next();
  bool has_key() const { return !keys_.empty(); }
  // True when the decoder holds the start of a key that is not complete.
  bool pending() const { return !partial_.empty(); }
  // True when all it holds is one ESC: the Esc key itself, unless the rest
  // of a sequence follows at once.
  bool pending_lone_esc() const { return partial_ == "\x1b"; }
  // No more bytes are coming soon (a pause, or the end of input): whatever
  // is held becomes keys.
  void Finish();

 private:
  void Decode(bool finished);
  std::string partial_;
  std::deque<Key> keys_;
};

}  // namespace vexo
