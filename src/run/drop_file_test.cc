#include "run/drop_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/screen_buffer.h"
#include "core/stops.h"
#include "run/caller_number.h"
#include "support/board_session.h"
#include "support/fatal_stop.h"
#include "support/samples.h"
#include "support/temp_dir.h"

namespace vexo {
namespace {

using support::CrLf;
using support::Sample;

// A board whose drop files live in DOORS\.
struct Board : support::BoardSession<> {
  explicit Board(std::int16_t type) : BoardSession(support::kCallEvening) {
    SetToggleDefaults(session.config);
    session.config.At(Toggle::DropFileType) = type;
    session.config.DropFilePath = "DOORS\\";
    dir.MakeDir("DOORS");
    OpenLog();
  }
  std::string Log() const { return dir.Read("VEXO.LOG"); }
};

// `count` lines "line N", with `values` put at their line numbers.
std::string Numbered(int count,
                     std::vector<std::pair<int, std::string>> values) {
  std::string out;
  for (int n = 1; n <= count; ++n) {
    std::string line = "line " + std::to_string(n);
    for (const auto& [at, text] : values)
      if (at == n) line = text;
    out += line + "\r\n";
  }
  return out;
}

TEST(DropFile, ReadsTheBoardSamplesOfEachType) {
  const struct {
    std::int16_t type;
    const char* sample;
    const char* file;
    DropFileValues values;
  } cases[] = {
      {4,
       "RG/DOOR.SYS",
       "DOOR.SYS",
       {"JOHN SMITH", "604-555-1234", NodeNumber("1"), "555"}},
      {5,
       "RG/SFDOORS.DAT",
       "SFDOORS.DAT",
       {"JOHN SMITH", "604-555-1234", NodeNumber("1"), ""}},
      {6,
       "RG/CALLINFO.BBS",
       "CALLINFO.BBS",
       {"JOHN SMITH", "604-555-1234", NodeNumber("1"), ""}},
  };
  for (const auto& c : cases) {
    Board board(c.type);
    board.dir.Write(std::string("DOORS/") + c.file, Sample(c.sample));
    DropFileValues v = ReadDropFile(board.session);
    EXPECT_EQ(v.caller_name, c.values.caller_name) << c.file;
    EXPECT_EQ(v.door_phone, c.values.door_phone) << c.file;
    EXPECT_EQ(v.node.text(), c.values.node.text()) << c.file;
    EXPECT_EQ(v.door_exchange, c.values.door_exchange) << c.file;
    EXPECT_EQ(board.screen.RowText(1),
              (std::string("-=[ Reading Drop file.  Type: ") + c.file + " ]=-")
                  .append(80 - 34 - std::string(c.file).size(), ' '))
        << c.file;
    EXPECT_EQ(board.Log(), "") << c.file;  // no log line for this stage
  }
}

TEST(DropFile, ValuesAreWholeLinesUntrimmedWithAnyLineEnd) {
  Board board(4);
  std::string lines =
      Numbered(12, {{4, " 2 "}, {10, "  Jo Ann  "}, {12, "604-555-0000"}});
  // The same lines with LF and CR line ends.
  std::string mixed;
  for (std::size_t i = 0, n = 0; i < lines.size(); ++i) {
    if (lines[i] == '\r') continue;
    mixed +=
        lines[i] == '\n' ? (n++ % 2 ? "\n" : "\r") : std::string(1, lines[i]);
  }
  for (const std::string& text : {lines, mixed}) {
    board.dir.Write("DOORS/DOOR.SYS", text);
    DropFileValues v = ReadDropFile(board.session);
    EXPECT_EQ(v.node.text(), " 2 ");
    EXPECT_EQ(v.caller_name, "  Jo Ann  ");
    EXPECT_EQ(v.door_phone, "604-555-0000");
  }
}

TEST(DropFile, EachTypeTakesItsOwnLines) {
  const struct {
    std::int16_t type;
    const char* file;
    const char *name, *phone, *node;
  } cases[] = {
      {4, "DOOR.SYS", "line 10", "line 12", "line 4"},
      {5, "SFDOORS.DAT", "line 2", "line 31", "line 24"},
      {6, "CALLINFO.BBS", "line 1", "line 17", "line 35"},
  };
  for (const auto& c : cases) {
    Board board(c.type);
    board.dir.Write(std::string("DOORS/") + c.file, Numbered(40, {}));
    DropFileValues v = ReadDropFile(board.session);
    EXPECT_EQ(v.caller_name, c.name) << c.file;
    EXPECT_EQ(v.door_phone, c.phone) << c.file;
    EXPECT_EQ(v.node.text(), c.node) << c.file;
  }
}

// Another package's drop file saved under this type's name: the line says
// which line was read as the node number, and for which type, before the
// run goes on to the stop that the node number leads to.
TEST(DropFile, ANodeNumberThatIsNoNumberIsToldOnStandardError) {
  const struct {
    std::int16_t type;
    const char* file;
    const char* reason;
  } cases[] = {
      {4, "DOOR.SYS",
       "line 4, the node number of a GAP drop file, is \"line 4\""},
      {5, "SFDOORS.DAT",
       "line 24, the node number of a Spitfire drop file, is \"line 24\""},
      {6, "CALLINFO.BBS",
       "line 35, the node number of a Wildcat drop file, is \"line 35\""},
  };
  for (const auto& c : cases) {
    Board board(c.type);
    const std::string& err = board.streams.err;
    board.dir.Write(std::string("DOORS/") + c.file, Numbered(40, {}));
    ReadDropFile(board.session);
    EXPECT_EQ(err, "vexo: DOORS\\" + std::string(c.file) + " -> " +
                       board.dir.Path("DOORS/") + c.file + ": " + c.reason +
                       ", not a number\n")
        << c.file;
  }
}

TEST(DropFile, ShortFileLeavesTheMissingValuesEmpty) {
  Board board(4);
  board.dir.Write("DOORS/DOOR.SYS", Numbered(11, {{12, "never"}}));
  DropFileValues v = ReadDropFile(board.session);
  EXPECT_EQ(v.node.text(), "line 4");
  EXPECT_EQ(v.caller_name, "line 10");
  EXPECT_EQ(v.door_phone, "");
  EXPECT_EQ(v.door_exchange, "");
}

TEST(DropFile, LongLinesAreCutAndJunkBytesKept) {
  Board board(6);
  std::string name(3 * kMaxLineBytes, 'x');
  name[0] = '\0';
  name[1] = '\x1a';
  board.dir.Write("DOORS/CALLINFO.BBS", name + "\n" + Numbered(40, {}));
  DropFileValues v = ReadDropFile(board.session);
  EXPECT_EQ(v.caller_name, name.substr(0, kMaxLineBytes));
}

TEST(DropFile, RewritesAPhoneWithABlankAtPosition4) {
  const struct {
    const char* read;
    const char* phone;
    const char* exchange;
  } cases[] = {
      {"604 555-1234", "604-555-1234", "555"},
      {"604 555 1234", "604-555-1234", "555"},
      {"604 555-1234 ", "604-555-234 ", "555"},
      {"604-555-1234", "604-555-1234", ""},
      {"604", "604", ""},
      {"", "", ""},
      {"604 ", "604--604 ", ""},
      {"604 55", "604-55-4 55", "55"},
  };
  for (const auto& c : cases) {
    DropFileValues v{"name", c.read, NodeNumber("1"), ""};
    RewriteDoorPhone(v);
    EXPECT_EQ(v.door_phone, c.phone) << '"' << c.read << '"';
    EXPECT_EQ(v.door_exchange, c.exchange) << '"' << c.read << '"';
  }
}

// Only AAA-EEE-NNNN can ever equal a caller number, as a ten-digit caller
// ID makes it.
TEST(DropFile, TheCallerNumberFormIsTheOneOfATenDigitCallerId) {
  EXPECT_TRUE(HasCallerNumberForm(Classify("6045551234", "604").number));
  const struct {
    std::string_view phone;
    bool form;
  } cases[] = {
      {"604-555-1234", true},   {"604 555-1234", false},
      {"6045551234", false},    {"604-555-123", false},
      {"604-555-12345", false}, {"604-5551-234", false},
      {"abc-def-ghij", false},  {"", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(HasCallerNumberForm(c.phone), c.form) << '"' << c.phone << '"';
}

TEST(DropFile, TypesWithoutAReaderReadNothingAndTheRunGoesOn) {
  const struct {
    std::int16_t type;
    bool logged;
  } cases[] = {{10, false}, {7, true}, {8, true},  {9, true},
               {0, true},   {3, true}, {-1, true}, {32767, true}};
  for (const auto& c : cases) {
    Board board(c.type);
    board.session.config.DropFilePath = "";  // as a bare path would be
    DropFileValues v = ReadDropFile(board.session);
    EXPECT_EQ(v.caller_name + v.door_phone + v.node.text() + v.door_exchange,
              "")
        << "type " << c.type;
    EXPECT_EQ(board.screen.last_row_used(), 0) << "type " << c.type;
    const std::string log = board.Log();
    EXPECT_EQ(
        log.size() > 21 ? log.substr(21) : log,
        c.logged ? " [VEXO]: " + std::string(kNoDropFileReader) + "\r\n" : "")
        << "type " << c.type;
  }
}

TEST(DropFile, MissingFileIsAFatalStopAfterTheProgressLine) {
  Board board(5);
  const auto stop = support::StopOf([&] { ReadDropFile(board.session); });
  ASSERT_TRUE(stop) << "no fatal stop";
  EXPECT_EQ(stop->failure.Description(), "File not found");
  EXPECT_EQ(stop->unit, Unit::DropFile);
  EXPECT_EQ(stop->op, Op::Open);
  EXPECT_EQ(board.screen.RowText(1).substr(0, 45),
            "-=[ Reading Drop file.  Type: SFDOORS.DAT ]=-");
}

}  // namespace
}  // namespace vexo
