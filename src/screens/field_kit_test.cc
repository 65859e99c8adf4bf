#include "screens/field_kit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "doubles/scripted_console.h"
#include "screens/access_screen.h"
#include "screens/path_screen.h"
#include "support/screen_checks.h"

namespace vexo {
namespace {

using support::Fill;
using support::HasText;
using support::RecordingScreen;

// A field being edited on the in-memory screen; its screen, for a redraw,
// is only counted.
struct FieldKit : ::testing::Test, support::ScreenState<> {
  void Edit(const Field& field) {
    EditField(screen, record, changes_made, field, [this] { ++draws; });
  }
  int draws = 0;
};

constexpr auto kNoScreen = [] {};

// The area-code field of the path screen and the password field of the
// access screen, with their field lines drawn.
constexpr Field kAreaCode{'1', 5, 26, 3, ConfigString::AreaCode};
constexpr Field kPassword{'3',
                          11,
                          54,
                          10,
                          ConfigString::AutoValidationPassword,
                          "",
                          "",
                          /*masked=*/true};

void DrawAreaCodeLine(Console& console) {
  DrawFieldLine(console, 5, 4, '1', "   Your Area Code ", 3, "] (eg)");
}

TEST_F(FieldKit, FieldLineColoursEachPiece) {
  DrawAreaCodeLine(screen);
  EXPECT_TRUE(HasText(screen, 5, 4, "1 \xB3", kLightCyan, kBlack));
  EXPECT_TRUE(HasText(screen, 5, 7, "   Your Area Code ", kLightGreen, kBlack));
  EXPECT_TRUE(
      HasText(screen, 5, 25, "[" + Fill(3) + "] (eg)", kLightGrey, kBlack));
  EXPECT_EQ(screen.cursor_row(), 6);
  EXPECT_EQ(screen.cursor_column(), 1);
}

TEST_F(FieldKit, FieldsLineStartsWhereItsValueLandsInTheFieldsColumn) {
  const Field field{
      '4', 12, 41, 23, ConfigString::CbvCommandLine, " CBV Batch Command line ",
      "]"};
  DrawFieldLine(screen, field);
  EXPECT_TRUE(HasText(screen, 12, 13, "4 \xB3", kLightCyan, kBlack));
  EXPECT_TRUE(
      HasText(screen, 12, 16, " CBV Batch Command line ", kLightGreen, kBlack));
  EXPECT_TRUE(
      HasText(screen, 12, 40, "[" + Fill(23) + "]", kLightGrey, kBlack));
}

TEST_F(FieldKit, ShowValuesWritesOverTheFillBytesAndMasks) {
  DrawAreaCodeLine(screen);
  DrawFieldLine(screen, 11, 13, '3', std::string(37, 'L'), 10, "]");
  record.AreaCode = "60";
  record.AutoValidationPassword = "sesame";
  const Field fields[] = {kAreaCode, kPassword};
  ShowFieldValues(screen, record, fields);
  EXPECT_TRUE(HasText(screen, 5, 26, "60", kLightMagenta, kBlack));
  EXPECT_TRUE(HasText(screen, 5, 28, Fill(1) + "]", kLightGrey, kBlack));
  EXPECT_TRUE(HasText(screen, 11, 54, "******", kLightMagenta, kBlack));
  EXPECT_TRUE(HasText(screen, 11, 60, Fill(4) + "]", kLightGrey, kBlack));
  EXPECT_EQ(record.AutoValidationPassword, "sesame");
}

TEST_F(FieldKit, TypedCharactersAppearBehindTheValue) {
  DrawAreaCodeLine(screen);
  record.AreaCode = "6";
  screen.TypeText("04\r");
  Edit(kAreaCode);
  EXPECT_EQ(record.AreaCode, "604");
  EXPECT_TRUE(changes_made);
  EXPECT_TRUE(HasText(screen, 5, 26, "604", kLightMagenta, kBlack));
  EXPECT_TRUE(HasText(screen, 5, 29, "]", kLightGrey, kBlack));
  EXPECT_FALSE(screen.cursor_visible());
  EXPECT_TRUE(screen.tones().empty());
}

TEST_F(FieldKit, CursorStandsBehindTheValueWhileEditing) {
  DrawAreaCodeLine(screen);
  record.AreaCode = "6";
  screen.TypeText("0");
  EXPECT_THROW(Edit(kAreaCode), KeyboardClosed);
  EXPECT_TRUE(screen.cursor_visible());
  EXPECT_EQ(screen.cursor_row(), 5);
  EXPECT_EQ(screen.cursor_column(), 28);
}

TEST_F(FieldKit, KeystrokeWritesOnlyItsCharacter) {
  RecordingScreen rec;
  record.AreaCode = "6";
  record.AutoValidationPassword = "ab";
  rec.Type({'0', '4', keys::kEnter, 'c', keys::kEnter});
  EditField(rec, record, changes_made, kAreaCode, kNoScreen);
  EditField(rec, record, changes_made, kPassword, kNoScreen);
  EXPECT_EQ(rec.AfterKey(1), std::vector<std::string>{"0"});
  EXPECT_EQ(rec.AfterKey(2), std::vector<std::string>{"4"});
  EXPECT_EQ(rec.AfterKey(4), std::vector<std::string>{"*"});
}

TEST_F(FieldKit, FullFieldRefusesTheCharacterButCountsAsAChange) {
  DrawAreaCodeLine(screen);
  record.AreaCode = "604";
  screen.TypeText("7\r");
  Edit(kAreaCode);
  EXPECT_EQ(record.AreaCode, "604");
  EXPECT_TRUE(changes_made);
  EXPECT_EQ(screen.tones(), (std::vector<ToneEvent>{{370, 1}}));
  EXPECT_TRUE(HasText(screen, 5, 29, "]", kLightGrey, kBlack));
}

TEST_F(FieldKit, BackspaceOnAnEmptyFieldOnlySoundsTheTone) {
  DrawAreaCodeLine(screen);
  screen.Type({keys::kBackspace, keys::kEnter});
  Edit(kAreaCode);
  EXPECT_EQ(record.AreaCode, "");
  EXPECT_FALSE(changes_made);
  EXPECT_EQ(screen.tones().size(), 1u);
  EXPECT_TRUE(HasText(screen, 5, 25, "[" + Fill(3) + "]", kLightGrey, kBlack));
}

TEST_F(FieldKit, BackspaceRedrawsTheFillByteAndLeavesTheCursorThere) {
  DrawAreaCodeLine(screen);
  record.AreaCode = "604";
  screen.Type(keys::kBackspace);
  EXPECT_THROW(Edit(kAreaCode), KeyboardClosed);
  EXPECT_EQ(record.AreaCode, "60");
  EXPECT_TRUE(changes_made);
  EXPECT_TRUE(HasText(screen, 5, 26, "60", kLightMagenta, kBlack));
  EXPECT_TRUE(HasText(screen, 5, 28, Fill(1), kLightGrey, kBlack));
  EXPECT_EQ(screen.cursor_row(), 5);
  EXPECT_EQ(screen.cursor_column(), 28);
}

TEST_F(FieldKit, ValueLongerThanTheFieldShrinksWithoutFillBytes) {
  // Only a configuration file can hold such a value: "-32768" in the
  // three-wide area code.
  DrawAreaCodeLine(screen);
  record.AreaCode = "-32768";
  screen.Type({'1', keys::kBackspace, keys::kBackspace, keys::kBackspace,
               keys::kEnter});
  Edit(kAreaCode);
  EXPECT_EQ(record.AreaCode, "-32");
  EXPECT_EQ(screen.tones().size(), 1u);  // the "1"
  EXPECT_TRUE(HasText(screen, 5, 26, "-32", kLightMagenta, kBlack));
  // No fill byte was written: what stands behind is the old value.
  EXPECT_TRUE(HasText(screen, 5, 29, "768", kLightMagenta, kBlack));
}

TEST_F(FieldKit, OtherKeysSoundTheToneAndKeepEditing) {
  const Key others[] = {keys::kEsc, '\t',   keys::kUp, keys::kOther,
                        '\x7f',     '\x80', '\0',      '\x1f'};
  for (const Key& key : others) {
    ScriptedConsole fresh;
    ConfigRecord r;
    r.AreaCode = "60";
    bool changed = false;
    fresh.Type({key, '4', keys::kEnter});
    EditField(fresh, r, changed, kAreaCode, kNoScreen);
    EXPECT_EQ(r.AreaCode, "604") << "key " << key;
    EXPECT_EQ(fresh.tones().size(), 1u) << "key " << key;
  }
}

TEST_F(FieldKit, EveryPrintableCharacterIsTakenAsTyped) {
  const Field path{'2', 7, 26, 45, ConfigString::SysopLogPath};
  std::string all;
  for (int c = 32; c <= 126; ++c) all.push_back(static_cast<char>(c));
  for (std::size_t from = 0; from < all.size(); from += 45) {
    const std::string part = all.substr(from, 45);
    record.SysopLogPath.clear();
    screen.TypeText(part + "\r");
    Edit(path);
    EXPECT_EQ(record.SysopLogPath, part) << "from byte " << from + 32;
    EXPECT_TRUE(HasText(screen, 7, 26, part, kLightMagenta, kBlack));
  }
  EXPECT_TRUE(screen.tones().empty());
}

TEST_F(FieldKit, MaskedFieldShowsOnlyMaskCharactersWhereTheTextWouldBe) {
  DrawFieldLine(screen, 11, 13, '3', std::string(37, 'L'), 10, "]");
  record.AutoValidationPassword = "ab";
  screen.Type({'c', 'D', keys::kBackspace, 'e', keys::kEnter});
  Edit(kPassword);
  EXPECT_EQ(record.AutoValidationPassword, "abce");
  EXPECT_TRUE(HasText(screen, 11, 54, "****", kLightMagenta, kBlack));
  EXPECT_TRUE(HasText(screen, 11, 58, Fill(6) + "]", kLightGrey, kBlack));
  for (int c = 1; c <= kScreenColumns; ++c) {
    const char b = static_cast<char>(screen.At(11, c).byte);
    EXPECT_TRUE(b != 'a' && b != 'b' && b != 'c' && b != 'D' && b != 'e')
        << "column " << c;
  }
}

TEST_F(FieldKit, MaskedBackspaceRewritesMaskCharacters) {
  DrawFieldLine(screen, 11, 13, '3', std::string(37, 'L'), 10, "]");
  record.AutoValidationPassword = "abc";
  screen.Type(keys::kBackspace);
  EXPECT_THROW(Edit(kPassword), KeyboardClosed);
  EXPECT_TRUE(HasText(screen, 11, 54, "**", kLightMagenta, kBlack));
  EXPECT_TRUE(HasText(screen, 11, 56, Fill(8), kLightGrey, kBlack));
  EXPECT_EQ(screen.cursor_column(), 56);
}

TEST_F(FieldKit, RedrawDrawsTheScreenAndGoesOnEditing) {
  record.AreaCode = "6";
  screen.Type({'0', keys::kRedraw, '4'});
  EXPECT_THROW(Edit(kAreaCode), KeyboardClosed);
  EXPECT_EQ(draws, 1);
  EXPECT_EQ(record.AreaCode, "604");
  EXPECT_TRUE(screen.tones().empty());  // a redraw is no refused key
  EXPECT_TRUE(HasText(screen, 5, 26, "604", kLightMagenta, kBlack));
  EXPECT_TRUE(screen.cursor_visible());
  EXPECT_EQ(screen.cursor_row(), 5);
  EXPECT_EQ(screen.cursor_column(), 29);
}

// A screen whose window the test sizes, with the size changing as the keys
// come: each size change comes with its redraw.
struct ResizedScreen : ScriptedConsole {
  std::vector<TerminalSize> sizes;  // taken one at each redraw
 protected:
  std::optional<Key> NextKey(bool wait) override {
    std::optional<Key> key = ScriptedConsole::NextKey(wait);
    if (key == keys::kRedraw && !sizes.empty()) {
      SetSize(sizes.front());
      sizes.erase(sizes.begin());
    }
    return key;
  }
};

TEST(ScreenKey, TooSmallAWindowShowsOneLineAndRefusesKeysUntilItGrows) {
  ResizedScreen screen;
  screen.sizes = {{20, 60}, {24, 79}, {24, 80}};
  int draws = 0;
  const DrawScreen draw = [&] {
    ++draws;
    screen.ClearScreen();
    screen.Write("the screen");
  };
  screen.Type(
      {keys::kRedraw, 'a', keys::kRedraw, keys::kEsc, keys::kRedraw, 'b'});
  screen.ShowCursor(3, 8);
  EXPECT_EQ(ScreenKey(screen, draw), 'b');
  EXPECT_EQ(draws, 1);
  EXPECT_EQ(screen.tones().size(), 2u);  // "a" and Esc, while too small
  EXPECT_EQ(screen.RowText(1).substr(0, 10), "the screen");
}

TEST(ScreenKey, TheTooSmallLineFitsTheWindow) {
  const struct {
    TerminalSize size;
    std::string line;
  } cases[] = {
      {{20, 60}, "VEXO needs 80x24; the window is 60x20."},
      {{30, 79}, "VEXO needs 80x24; the window is 79x30."},
      {{10, 20}, "VEXO needs 80x24; th"},
  };
  for (const auto& c : cases) {
    ResizedScreen screen;
    screen.sizes = {c.size};
    screen.Type(keys::kRedraw);
    screen.ShowCursor(3, 8);
    EXPECT_THROW(ScreenKey(screen, [] { FAIL() << "drawn"; }), KeyboardClosed);
    EXPECT_TRUE(HasText(screen, 1, 1, c.line, kLightGrey, kBlack)) << c.line;
    EXPECT_EQ(screen.At(1, static_cast<int>(c.line.size()) + 1).byte, ' ');
    for (int row = 2; row <= kScreenRows; ++row) {
      EXPECT_EQ(screen.RowText(row), std::string(kScreenColumns, ' '));
    }
    EXPECT_FALSE(screen.cursor_visible()) << c.line;
  }
}

// The widths live with the fields; VEXO.CFG has room of its own for each
// string. Digits, so that the area code is a number as well.
TEST(FieldTables, AFullFieldIsSavedWhole) {
  for (std::span<const Field> table : {std::span<const Field>(kPathFields),
                                       std::span<const Field>(kAccessFields)}) {
    for (const Field& f : table) {
      ConfigRecord r;
      r.String(f.setting) = std::string(static_cast<std::size_t>(f.width), '9');
      EXPECT_EQ(DecodeConfig(EncodeConfig(r)).String(f.setting),
                r.String(f.setting))
          << "string " << static_cast<int>(f.setting);
    }
  }
}

TEST(ToggleValueName, NamesCoverEachOther) {
  const struct {
    int value;
    std::string_view name;
  } cases[] = {
      {1, "Yes"},
      {2, "No "},
      {3, "CBV"},
      {4, "GAP      (DOOR.SYS)    "},
      {5, "Spitfire (SFDOORS.DAT) "},
      {6, "Wildcat  (CALLINFO.BBS)"},
      {7, "WWIV     (CHAIN.TXT)   "},
      {8, "RBBS     (DORINFO#.DEF)"},
      {9, "PCBoard  (PCBOARD.SYS) "},
      {10, "None     (No Door file)"},
      {0, ""},
      {11, ""},
      {-1, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ToggleValueName(c.value), c.name) << "value " << c.value;
  }
}

TEST(WriteToggleValueName, WritesTheNameWithALineEnd) {
  ScriptedConsole screen;
  ConfigRecord record;
  record.Set(Toggle::CbvDoorFileType, ToggleValue::Rbbs);
  screen.SetColours(kWhite, kBlack);
  screen.MoveCursor(17, 43);
  WriteToggleValueName(screen, record, Toggle::CbvDoorFileType);
  EXPECT_TRUE(
      HasText(screen, 17, 43, "RBBS     (DORINFO#.DEF)", kWhite, kBlack));
  EXPECT_EQ(screen.cursor_row(), 18);
  EXPECT_EQ(screen.cursor_column(), 1);
}

TEST(WriteToggleValueName, ValueOutsideTheNamesWritesNothing) {
  for (int value : {0, 11}) {
    ScriptedConsole screen;
    ConfigRecord record;
    record.At(Toggle::MultiTasking) = static_cast<std::int16_t>(value);
    screen.MoveCursor(16, 43);
    const ScreenRow before = screen.Row(16);
    WriteToggleValueName(screen, record, Toggle::MultiTasking);
    EXPECT_EQ(screen.Row(16), before) << "value " << value;
    EXPECT_EQ(screen.cursor_row(), 16) << "value " << value;
    EXPECT_EQ(screen.cursor_column(), 43) << "value " << value;
  }
}

TEST(FieldForKey, LettersAreTakenAsUpperCase) {
  const Field fields[] = {{'9', 15, 26, 8, ConfigString::MessageOutputName},
                          {'B', 17, 26, 8, ConfigString::MainMenuName}};
  EXPECT_EQ(FieldForKey(fields, 'b'), &fields[1]);
  EXPECT_EQ(FieldForKey(fields, 'B'), &fields[1]);
  EXPECT_EQ(FieldForKey(fields, '9'), &fields[0]);
  for (const Key key : {Key('c'), Key('0'), keys::kUp}) {
    EXPECT_EQ(FieldForKey(fields, key), nullptr) << "key " << key;
  }
}

}  // namespace
}  // namespace vexo
