// src/run/display_file.h: the display file (.ASC) that the board shows the
// caller next, made from a section of the message input file.
#pragma once
#include <string>
#include <string_view>

#include "core/session.h"
#include "run/caller_values.h"

namespace vexo {

inline constexpr std::string_view kDisplayFileExtension = ".ASC";

// The frame around the section, in the board's colour codes and code page
// 437 box characters: 88 and 82 bytes, 79 characters wide on the screen.
std::string TopFrameLine();
std::string BottomFrameLine();

// Logs and shows "Creating output files", then replaces MiscPath +
// MessageOutputName + ".ASC" whole (WriteMode::Replace): the head, the
// section of the message input file whose header line, letters a-z in
// upper case, is exactly `message_type`, each body line indented by two
// blanks with its tokens replaced, and the closing lines. Returns false
// when the file holds no such section; the display file then has the head
// and the closing lines only. Throws FatalStop when a file cannot be opened
// or written, and ("Input past end of file") when the section has no "END
// MESSAGE" line; the display file that stood there then stays as it was.
bool WriteDisplayFile(Session& session, std::string_view message_type,
                      const CallerId& caller, const DropFileValues& drop);

}  // namespace vexo
