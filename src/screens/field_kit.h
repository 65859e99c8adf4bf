// src/screens/field_kit.h: the blocks the configuration screens share: the
// field line, the field editor, the masked field and the value-name printer.
#pragma once
#include <functional>
#include <span>
#include <string_view>

#include "config/config_record.h"
#include "console/console.h"

namespace vexo {

// One editable setting of the path screen or the access screen, with the
// texts of its field line.
struct Field {
  char key;                      // the selection key, "1"-"9" or "A"-"E"
  int row;                       // 1-25
  int column;                    // column of the value's first character
  int width;                     // the most characters the field takes
  ConfigString setting;          // the configuration string it edits
  std::string_view label = {};   // between the key and the "["
  std::string_view suffix = {};  // behind the value area ("]", ".MSG]...")
  bool masked = false;
  // Letters a-z are stored as A-Z: the board takes a validation level only
  // as an upper-case letter and changes nothing for any other.
  bool upper_case = false;
};

// Shown once per character of a masked field (the auto-validation
// password), so that someone looking over the sysop's shoulder sees its
// length but never the password itself. An asterisk is what DOS programs
// of the board's time showed for passwords.
inline constexpr char kMaskCharacter = '*';

// Empty positions of a field.
inline constexpr char kFillByte = '\xB1';
// The separator after a field's selection key.
inline constexpr char kKeySeparator = '\xB3';

// Draws a configuration screen whole as it stands now (frame, texts,
// current values), for a redraw.
using DrawScreen = std::function<void()>;

// The smallest window the screens are drawn in: rows 1 to 24 of 80
// columns.
inline constexpr TerminalSize kSmallestWindow{24, kScreenColumns};

// The next key for a screen's key loop, redraws answered here:
// keys::kRedraw (Ctrl-L, or the window changed its size) runs `draw` and is
// never returned. While the window is smaller than kSmallestWindow, one
// line says so in place of the screen, the cursor is hidden, every other
// key sounds the invalid-key tone, and `draw` runs once the window is large
// enough again. Throws KeyboardClosed when the keyboard ends.
Key ScreenKey(Console& console, const DrawScreen& draw);

// The field whose selection key is `key`, the letters a-z taken as upper
// case; nullptr when none is (extended keys included).
const Field* FieldForKey(std::span<const Field> fields, Key key);

// Draws one numbered input line from (row, column): the key and byte 179 in
// light cyan, the label in light green, then in light grey "[", `width`
// fill bytes and `suffix`, with a line end. Leaves light grey on black.
void DrawFieldLine(Console& console, int row, int column, char key,
                   std::string_view label, int width, std::string_view suffix);

// The field line of `field` on its row, starting where its value area
// comes to stand in the field's column (the key, the blank, byte 179, the
// label and "[" before it).
void DrawFieldLine(Console& console, const Field& field);

// Writes each field's current value (mask characters for a masked field)
// with a line end in light magenta on black from its start column, over the
// fill bytes; the fill bytes behind a shorter value stay.
void ShowFieldValues(Console& console, const ConfigRecord& record,
                     std::span<const Field> fields);

// Edits the field's configuration string of `record` in place until Enter,
// with the cursor shown behind the value. Every change is made at once and
// sets `changes_made` (a printable key sets it even when a full field
// refuses the character); refused keys sound the invalid-key tone. Never
// clears `changes_made`. A redraw runs `draw`, the screen the field stands
// on, and goes on editing. Leaves the cursor hidden. Throws KeyboardClosed
// when the keyboard ends.
void EditField(Console& console, ConfigRecord& record, bool& changes_made,
               const Field& field, const DrawScreen& draw);

// The key loop of a screen of fields, which `draw` draws whole: a field's
// key (a-z taken as A-Z) edits that field, Esc returns, any other key
// sounds the invalid-key tone.
void RunFieldKeys(Console& console, ConfigRecord& record, bool& changes_made,
                  std::span<const Field> fields, const DrawScreen& draw);

// The name the screens show for a toggle value ("Yes", "No ", "CBV", or
// the board and its drop file in 23 characters); empty outside 1-10.
std::string_view ToggleValueName(int value);

// Writes the name of toggle `index`'s value with a line end in the current
// colours; a value outside 1-10 writes nothing, not even the line end.
void WriteToggleValueName(Console& console, const ConfigRecord& record,
                          Toggle index);

}  // namespace vexo
