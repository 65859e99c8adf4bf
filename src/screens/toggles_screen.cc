#include "screens/toggles_screen.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "console/blocks.h"
#include "screens/field_kit.h"

namespace vexo {
namespace {

// The footer is the screen's key hint.
constexpr Frame kFrame{
    .top = 5,
    .left = 8,
    .bottom = 19,
    .right = 72,
    .title = " Toggles ",
    .footer = " ESC - main menu  UP/DOWN - change field  SPACE - toggle "};
constexpr int kValueColumn = 43;
// The longest value name: the value area of a label.
constexpr std::size_t kValueWidth = 23;

// Each label is the name padded to 25 characters, ":" and 24 blanks, so
// that centred it leaves the value area of columns 43 to 65 blank.
constexpr std::array<std::string_view, kToggleCount> kLabels = {
    "Accept NORMAL (NRM)      :                        ",
    "Accept PRIVATE (PVT)     :                        ",
    "Accept OUT OF AREA (OOA) :                        ",
    "Drop file type           :                        ",
    "Check OOA numbers        :                        ",
    "Verify number            :                        ",
    "Use IGNORE LIST          :                        ",
    "Use AUTO-VALIDATE Pwd    :                        ",
    "Use Validation Cycle     :                        ",
    "Multi-Tasking            :                        ",
    "CBV Door file type       :                        ",
};

using enum ToggleValue;
constexpr ToggleValue kAcceptSet[] = {Yes, No, Cbv};
// The run reads only these three drop files.
constexpr ToggleValue kDropFileSet[] = {Gap, Spitfire, Wildcat};
constexpr ToggleValue kYesNoSet[] = {Yes, No};
constexpr ToggleValue kDoorFileSet[] = {Gap,  Spitfire, Wildcat, Wwiv,
                                        Rbbs, PcBoard,  None};

int Row(int toggle) { return 6 + toggle; }

Toggle AsToggle(int toggle) { return static_cast<Toggle>(toggle); }

bool InCycleSet(Toggle index, std::int16_t value) {
  const auto set = CycleSet(index);
  return std::any_of(set.begin(), set.end(), [value](ToggleValue v) {
    return static_cast<std::int16_t>(v) == value;
  });
}

// The next value of the set; a value outside the set steps to its first.
std::int16_t NextValue(Toggle index, std::int16_t value) {
  const auto set = CycleSet(index);
  const auto at = std::find_if(set.begin(), set.end(), [value](ToggleValue v) {
    return static_cast<std::int16_t>(v) == value;
  });
  if (at == set.end() || at + 1 == set.end()) {
    return static_cast<std::int16_t>(set.front());
  }
  return static_cast<std::int16_t>(*(at + 1));
}

void Draw(Console& console, const ConfigRecord& record) {
  DrawFramedScreen(console, kFrame);
  console.SetColours(kLightGreen, kBlack);
  for (int i = 1; i <= kToggleCount; ++i) {
    WriteCentred(console, Row(i), kLabels[static_cast<std::size_t>(i - 1)]);
  }
  for (int i = 1; i <= kToggleCount; ++i) {
    console.SetColours(i == 1 ? kWhite : kDarkGrey, kBlack);
    console.MoveCursor(Row(i), kValueColumn);
    // A value from the file that the toggle cannot take stays blank until
    // the highlight passes over it.
    const std::int16_t value = record.At(AsToggle(i));
    if (InCycleSet(AsToggle(i), value)) {
      console.WriteLine(ToggleValueName(value));
    }
  }
}

void Repaint(Console& console, const ConfigRecord& record, int toggle,
             bool highlighted) {
  console.SetColours(highlighted ? kWhite : kDarkGrey, kBlack);
  console.MoveCursor(Row(toggle), kValueColumn);
  WriteToggleValueName(console, record, AsToggle(toggle));
}

// Blanks the value area in the label's colours, as the first drawing left
// it: a board name from the file must not stand behind a shorter value.
void BlankValue(Console& console, int toggle) {
  console.SetColours(kLightGreen, kBlack);
  console.MoveCursor(Row(toggle), kValueColumn);
  console.Write(std::string(kValueWidth, ' '));
}

}  // namespace

std::string_view ToggleName(Toggle index) {
  std::string_view label = kLabels[static_cast<std::size_t>(index) - 1];
  label = label.substr(0, label.find(':'));
  return label.substr(0, label.find_last_not_of(' ') + 1);
}

std::span<const ToggleValue> CycleSet(Toggle index) {
  switch (index) {
    case Toggle::AcceptNormal:
    case Toggle::AcceptPrivate:
    case Toggle::AcceptOutOfArea:
      return kAcceptSet;
    case Toggle::DropFileType:
      return kDropFileSet;
    case Toggle::CbvDoorFileType:
      return kDoorFileSet;
    default:
      return kYesNoSet;
  }
}

void RunTogglesScreen(Console& console, ConfigRecord& record,
                      bool& changes_made) {
  int current = 1;
  // The toggles repainted since the screen was drawn: a redraw paints them
  // so again, as a value outside its cycle set shows only once the
  // highlight has passed over it.
  std::array<bool, kToggleCount + 1> repainted{};
  const auto repaint = [&](int toggle, bool highlighted) {
    Repaint(console, record, toggle, highlighted);
    repainted[static_cast<std::size_t>(toggle)] = true;
  };
  const DrawScreen draw = [&] {
    Draw(console, record);
    for (int i = 1; i <= kToggleCount; ++i) {
      if (repainted[static_cast<std::size_t>(i)]) {
        Repaint(console, record, i, i == current);
      }
    }
  };
  Draw(console, record);
  for (;;) {
    const Key key = ScreenKey(console, draw);
    if (key == keys::kSpace) {
      changes_made = true;
      std::int16_t& value = record.At(AsToggle(current));
      const bool was_in_set = InCycleSet(AsToggle(current), value);
      value = NextValue(AsToggle(current), value);
      if (!was_in_set) BlankValue(console, current);
      repaint(current, true);
    } else if (key == keys::kUp || key == keys::kDown) {
      repaint(current, false);
      if (key == keys::kUp) {
        current = current == 1 ? kToggleCount : current - 1;
      } else {
        current = current == kToggleCount ? 1 : current + 1;
      }
      repaint(current, true);
    } else if (key == keys::kEsc) {
      return;
    } else {
      InvalidKeyTone(console);
    }
  }
}

}  // namespace vexo
