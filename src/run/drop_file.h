// src/run/drop_file.h: the board's drop file (DOOR.SYS, SFDOORS.DAT,
// CALLINFO.BBS) and the three caller values it holds.
#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/session.h"
#include "run/caller_values.h"

namespace vexo {

// Where one board package puts the values; lines count from 1.
struct DropFileLayout {
  std::string_view file_name;
  std::string_view board;  // the package, as the toggles screen names it
  int name_line, phone_line, node_line;
};

// The layout of DropFileType `type`: 4 (GAP), 5 (Spitfire) or 6
// (Wildcat); nullopt for every other value, which has no reader.
std::optional<DropFileLayout> DropFileLayoutFor(std::int16_t type);

// The drop file of `layout` under DropFilePath.
std::string DropFileName(const ConfigRecord& config,
                         const DropFileLayout& layout);

// Logged when DropFileType holds a value other than 4, 5, 6 or 10 (None).
inline constexpr std::string_view kNoDropFileReader =
    "Drop file type has no reader; no drop file read";

// Reads the drop file of DropFileType under DropFilePath, after its
// progress line, and rewrites a door phone number with a blank at
// position 4 into three hyphen-joined pieces. Type None (10) reads no
// file; any other type without a reader does the same after a log line.
// Either way every value stays empty. The node line is read once into
// `node` (NodeNumber); one that is not a number gets a warning on
// standard error, since the run would look for the node's log under it.
// Throws FatalStop when the drop file cannot be opened or read.
DropFileValues ReadDropFile(Session& session);

// The values `lines`, a drop file's lines from its first without their
// line ends, hold where `layout` puts them, the door phone number
// rewritten (RewriteDoorPhone); a line the file lacks gives an empty
// value. What ReadDropFile makes of a file with these lines.
DropFileValues DropFileValuesIn(std::span<const std::string> lines,
                                const DropFileLayout& layout);

// The rewrite of the door phone number: "AAA EEE-NNNN" becomes
// "AAA-EEE-NNNN" with the door exchange "EEE". Any number whose 4th
// character is not a blank stays as read, with no exchange.
void RewriteDoorPhone(DropFileValues& values);

// Whether a door phone number, as rewritten, is AAA-EEE-NNNN (digits, a
// hyphen after the third and the sixth): the form of the caller number a
// ten-digit caller ID makes (Classify), and so the only one a caller ID
// can ever equal.
bool HasCallerNumberForm(std::string_view phone);

}  // namespace vexo
