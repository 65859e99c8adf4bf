#include "run/message_input.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "core/stops.h"
#include "support/board_session.h"
#include "support/fatal_stop.h"
#include "support/temp_dir.h"

namespace vexo {
namespace {

using support::CrLf;

// A board whose configuration directory CFG\ holds VEXO.MSG.
struct Board : support::BoardSession<> {
  Board() {
    dir.MakeDir("CFG");
    session.config_dir = "CFG\\";
    session.config.MessageInputName = "VEXO";
  }
};

TEST(MessageInputName, ConfigurationDirectoryNameAndExtension) {
  Board board;
  EXPECT_EQ(MessageInputName(board.session), "CFG\\VEXO.MSG");
  board.session.config_dir = "";
  board.session.config.MessageInputName = "tarnweb";
  EXPECT_EQ(MessageInputName(board.session), "tarnweb.MSG");
}

TEST(MessageInput, FindSectionStopsAfterTheFirstMatchingHeader) {
  using enum HeaderStart;
  const struct {
    const char* name;
    std::string msg;
    HeaderStart start;
    // The line after the header; nullopt: no section found.
    std::optional<std::string> next;
  } cases[] = {
      {"exact", CrLf({"x", "MESSAGE AVOID_NONE", "body"}), FirstByte, "body"},
      {"any case", CrLf({"Message avoid_None", "body"}), FirstByte, "body"},
      {"first of two",
       CrLf({"MESSAGE AVOID_NONE", "one", "MESSAGE AVOID_NONE"}), FirstByte,
       "one"},
      {"indented", CrLf({"  MESSAGE AVOID_NONE", "body"}), FirstByte,
       std::nullopt},
      {"indented, after blanks", CrLf({"  MESSAGE AVOID_NONE", "body"}),
       AfterBlanks, "body"},
      {"trailing blank", CrLf({"MESSAGE AVOID_NONE ", "body"}), AfterBlanks,
       std::nullopt},
      {"two blanks after MESSAGE", CrLf({"MESSAGE  AVOID_NONE", "body"}),
       AfterBlanks, std::nullopt},
      {"longer type", CrLf({"MESSAGE AVOID_NONE2", "body"}), FirstByte,
       std::nullopt},
      {"LF and CR line ends", "a\nMESSAGE AVOID_NONE\rbody", FirstByte, "body"},
      {"empty file", "", AfterBlanks, std::nullopt},
  };
  for (const auto& c : cases) {
    Board board;
    board.dir.Write("CFG/VEXO.MSG", c.msg);
    MessageInput in(board.session);
    const bool found = in.FindSection("MESSAGE AVOID_NONE", c.start);
    EXPECT_EQ(found, c.next.has_value()) << c.name;
    if (found) {
      EXPECT_EQ(in.ReadLine(), *c.next) << c.name;
    } else {
      EXPECT_TRUE(in.AtEnd()) << c.name;
    }
    in.Close();
  }
}

TEST(MessageInput, FailuresAreFatalStopsOfTheMessageInputFile) {
  Board board;
  const auto missing = support::StopOf([&] { MessageInput in(board.session); });
  ASSERT_TRUE(missing) << "no fatal stop for a missing file";
  EXPECT_EQ(missing->failure.Description(), "File not found");
  EXPECT_EQ(missing->unit, Unit::MessageInput);
  EXPECT_EQ(missing->op, Op::Open);
  // The header on the last line: its section has no body to read.
  board.dir.Write("CFG/VEXO.MSG", CrLf({"MESSAGE AUTOPWD"}));
  MessageInput in(board.session);
  ASSERT_TRUE(in.FindSection("MESSAGE AUTOPWD", HeaderStart::FirstByte));
  const auto past_end = support::StopOf([&] { (void)in.ReadLine(); });
  ASSERT_TRUE(past_end) << "no fatal stop past the end";
  EXPECT_EQ(past_end->failure.Description(), "Input past end of file");
  EXPECT_EQ(past_end->unit, Unit::MessageInput);
  EXPECT_EQ(past_end->op, Op::Read);
}

TEST(IsSectionEnd, EndMessageInAnyCaseAndNothingAfterIt) {
  const struct {
    std::string_view body;
    bool end;
  } cases[] = {
      {"END MESSAGE", true},
      {"end message", true},
      {"End Message", true},
      {"END MESSAGE ", false},
      {"END  MESSAGE", false},
      {"END MESSAGES", false},
      {" END MESSAGE", false},  // callers drop the leading blanks first
      {"", false},
      {"END", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(IsSectionEnd(c.body), c.end) << '"' << c.body << '"';
}

}  // namespace
}  // namespace vexo
