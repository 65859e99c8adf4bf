// src/run/message_input.h: the message input file (.MSG), the sysop's
// template of named sections that the display file and the password file
// copy from. A section is a header line, "MESSAGE " and the type name
// ("MESSAGE AVOID_NONE", "MESSAGE AUTOPWD"), its body lines, and the end
// line "END MESSAGE"; lines outside sections are ignored.
#pragma once
#include <string>
#include <string_view>

#include "core/session.h"
#include "core/stops.h"
#include "platform/files.h"

namespace vexo {

inline constexpr std::string_view kMessageInputExtension = ".MSG";

// The message input file: the configuration directory + MessageInputName +
// ".MSG".
std::string MessageInputName(const Session& session);

// Where a header line may stand: the display file's sections from the
// line's first byte, the AUTOPWD section after any leading blanks.
enum class HeaderStart { FirstByte, AfterBlanks };

// Whether `line`, without its line end, is a header line of `header`, the
// upper-case header text ("MESSAGE AVOID_NONE"): a line that, letters a-z
// in upper case, equals it from where `start` allows; a trailing blank or
// a second blank after MESSAGE never matches.
bool IsSectionHeader(std::string_view line, std::string_view header,
                     HeaderStart start);

// The message input file, read from its start. Every failure to open, read
// or close it is a FatalStop of Unit::MessageInput.
class MessageInput {
 public:
  explicit MessageInput(const Session& session);

  bool AtEnd() { return in_.AtEnd(); }
  // The next line without its line end; FatalStop ("Input past end of
  // file") when there is none.
  std::string ReadLine();
  // Reads on through the first header line of `header` (IsSectionHeader).
  // False when the file ends first.
  bool FindSection(std::string_view header, HeaderStart start);
  // The fatal stop "Input past end of file" of this file, `reason` telling
  // the sysop what the template lacks.
  FatalStop PastEnd(std::string reason) const;
  void Close();

 private:
  TextReader in_;
};

// The line that ends a section, as the sysop writes it.
inline constexpr std::string_view kEndMessage = "END MESSAGE";

// True when `body`, a body line without its leading blanks, ends the
// section: "END MESSAGE", letters a-z in any case, nothing after it.
bool IsSectionEnd(std::string_view body);

}  // namespace vexo
