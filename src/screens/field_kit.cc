#include "screens/field_kit.h"

#include <array>
#include <optional>
#include <string>

#include "console/blocks.h"
#include "platform/ascii.h"

namespace vexo {
namespace {

constexpr std::array<std::string_view, 11> kToggleValueNames = {
    "",
    "Yes",
    "No ",  // the blank covers the "s" of a "Yes" beneath
    "CBV",
    "GAP      (DOOR.SYS)    ",
    "Spitfire (SFDOORS.DAT) ",
    "Wildcat  (CALLINFO.BBS)",
    "WWIV     (CHAIN.TXT)   ",
    "RBBS     (DORINFO#.DEF)",
    "PCBoard  (PCBOARD.SYS) ",
    "None     (No Door file)",
};

// What the screen shows for `value`: the value itself, or one mask
// character per character of it.
std::string Shown(const Field& field, std::string_view value) {
  if (field.masked) return std::string(value.size(), kMaskCharacter);
  return std::string(value);
}

int Length(const std::string& value) { return static_cast<int>(value.size()); }

bool TooSmall(const std::optional<TerminalSize>& size) {
  return size && (size->rows < kSmallestWindow.rows ||
                  size->columns < kSmallestWindow.columns);
}

// In place of a screen that does not fit: one line, cut to the window's
// width so that it stays one line.
void ShowTooSmall(Console& console, TerminalSize size) {
  std::string line = "VEXO needs " + std::to_string(kSmallestWindow.columns) +
                     "x" + std::to_string(kSmallestWindow.rows) +
                     "; the window is " + std::to_string(size.columns) + "x" +
                     std::to_string(size.rows) + ".";
  if (size.columns > 0 && line.size() > static_cast<std::size_t>(size.columns))
    line.resize(static_cast<std::size_t>(size.columns));
  console.SetColours(kLightGrey, kBlack);
  console.ClearScreen();
  console.HideCursor();
  console.Write(line);
}

// The start of editing, and its return after a redraw: the value written
// anew in light magenta with the cursor behind it.
void ShowEditing(Console& console, const Field& field,
                 const std::string& value) {
  console.SetColours(kLightMagenta, kBlack);
  console.MoveCursor(field.row, field.column);
  console.ShowCursor(3, 8);
  console.Write(Shown(field, value));
}

}  // namespace

Key ScreenKey(Console& console, const DrawScreen& draw) {
  bool too_small = false;
  for (;;) {
    const Key key = KeyWait(console);
    if (key == keys::kRedraw) {
      const std::optional<TerminalSize> size = console.Size();
      too_small = TooSmall(size);
      if (too_small) {
        ShowTooSmall(console, *size);
      } else {
        draw();
      }
    } else if (too_small) {
      InvalidKeyTone(console);
    } else {
      return key;
    }
  }
}

const Field* FieldForKey(std::span<const Field> fields, Key key) {
  if (key.extended()) return nullptr;
  const char c = AsciiUpper(key.byte());
  for (const Field& field : fields) {
    if (field.key == c) return &field;
  }
  return nullptr;
}

void DrawFieldLine(Console& console, int row, int column, char key,
                   std::string_view label, int width, std::string_view suffix) {
  console.MoveCursor(row, column);
  console.SetColours(kLightCyan, kBlack);
  console.Write(std::string{key, ' ', kKeySeparator});
  console.SetForeground(kLightGreen);
  console.Write(label);
  console.SetForeground(kLightGrey);
  std::string rest = "[";
  rest.append(static_cast<std::size_t>(width), kFillByte);
  rest += suffix;
  console.WriteLine(rest);
}

void DrawFieldLine(Console& console, const Field& field) {
  const int column = field.column - 4 - static_cast<int>(field.label.size());
  DrawFieldLine(console, field.row, column, field.key, field.label, field.width,
                field.suffix);
}

void ShowFieldValues(Console& console, const ConfigRecord& record,
                     std::span<const Field> fields) {
  for (const Field& field : fields) {
    console.SetColours(kLightMagenta, kBlack);
    console.MoveCursor(field.row, field.column);
    console.WriteLine(Shown(field, record.String(field.setting)));
  }
}

void EditField(Console& console, ConfigRecord& record, bool& changes_made,
               const Field& field, const DrawScreen& draw) {
  std::string& value = record.String(field.setting);
  ShowEditing(console, field, value);
  const DrawScreen redraw = [&] {
    draw();
    ShowEditing(console, field, value);
  };
  for (;;) {
    const Key key = ScreenKey(console, redraw);
    if (key.printable()) {
      // Counted as a change even when the field is full: the sysop meant to
      // change something, and the save prompt should ask.
      changes_made = true;
      if (Length(value) < field.width) {
        const char typed =
            field.upper_case ? AsciiUpper(key.byte()) : key.byte();
        value += typed;
        console.SetForeground(kLightMagenta);
        console.MoveCursor(field.row, field.column + Length(value) - 1);
        console.Write(Shown(field, std::string_view(&typed, 1)));
      } else {
        InvalidKeyTone(console);
      }
    } else if (key == keys::kBackspace) {
      if (value.empty()) {
        InvalidKeyTone(console);
        continue;
      }
      changes_made = true;
      value.pop_back();
      console.SetForeground(kLightMagenta);
      console.MoveCursor(field.row, field.column);
      console.Write(Shown(field, value));
      console.SetForeground(kLightGrey);
      // A value loaded longer than its field gets no fill bytes until it is
      // shorter than the field.
      const int fill = field.width - Length(value);
      console.WriteLine(std::string(
          static_cast<std::size_t>(fill > 0 ? fill : 0), kFillByte));
      console.MoveCursor(field.row, field.column + Length(value));
    } else if (key == keys::kEnter) {
      console.HideCursor();
      return;
    } else {
      InvalidKeyTone(console);
    }
  }
}

std::string_view ToggleValueName(int value) {
  if (value < 1 || value > 10) return {};
  return kToggleValueNames[static_cast<std::size_t>(value)];
}

void WriteToggleValueName(Console& console, const ConfigRecord& record,
                          Toggle index) {
  const std::string_view name = ToggleValueName(record.At(index));
  if (name.empty()) return;
  console.WriteLine(name);
}

void RunFieldKeys(Console& console, ConfigRecord& record, bool& changes_made,
                  std::span<const Field> fields, const DrawScreen& draw) {
  for (;;) {
    const Key key = ScreenKey(console, draw);
    if (key == keys::kEsc) return;
    if (const Field* chosen = FieldForKey(fields, key)) {
      EditField(console, record, changes_made, *chosen, draw);
    } else {
      InvalidKeyTone(console);
    }
  }
}

}  // namespace vexo
