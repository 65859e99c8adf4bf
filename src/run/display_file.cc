#include "run/display_file.h"

#include <vector>

#include "core/banner.h"
#include "core/date_texts.h"
#include "core/stops.h"
#include "run/message_input.h"
#include "run/tokens.h"

namespace vexo {
namespace {

constexpr std::string_view kCreating = "Creating output files";
constexpr std::string_view kBodyIndent = "  ";

// Codes of the board's display format, written as they stand.
constexpr std::string_view kClearScreen = "%AO%CL";
constexpr std::string_view kCodeRed = "|12";
constexpr std::string_view kCodeCyan = "|11";
constexpr std::string_view kCodeYellow = "|14";
constexpr std::string_view kPause = "%PA";
constexpr std::string_view kFrameTitle = "Vexo Report";

// Code page 437 box characters.
constexpr char kTopLeft = '\xDA';
constexpr char kTopRight = '\xBF';
constexpr char kBottomLeft = '\xC0';
constexpr char kBottomRight = '\xD9';
constexpr char kHorizontal = '\xC4';

void Write(TextWriter& out, std::string_view line) {
  Must(out.WriteLine(line), Unit::DisplayFile, Op::Write);
}

void WriteHead(TextWriter& out) {
  Write(out, kClearScreen);
  for (std::string_view line : kBanner) Write(out, line);
  Write(out, "");
  Write(out, TopFrameLine());
  Write(out, kCodeYellow);
}

void WriteClosingLines(TextWriter& out) {
  Write(out, "");
  Write(out, BottomFrameLine());
  Write(out, "");
  Write(out, kPause);
}

std::vector<Token> DisplayTokens(const Session& session, const CallerId& caller,
                                 const DropFileValues& drop) {
  const Clock& clock = session.host.clock;
  return {
      {"#DATE#", [&clock] { return LogDate(clock.Now()); }},
      {"#TIME#", [&clock] { return LogTime(clock.Now()); }},
      {"#NODE#", [&drop] { return drop.node.text(); }},
      {"#CALLER#", [&drop] { return drop.caller_name; }},
      {"#NUMBER#", [&caller] { return caller.number; }},
      {"#AUTOPWD#",
       [&session] { return session.config.AutoValidationPassword; },
       /*template_only=*/true},
      {"#ACC_PHONE#", [&drop] { return drop.door_phone; }},
  };
}

// Copies the body up to its "END MESSAGE" line. A section that runs to the
// end of the file ends the run in the fatal stop.
void CopySection(MessageInput& in, TextWriter& out,
                 std::string_view message_type,
                 const std::vector<Token>& tokens) {
  for (;;) {
    if (in.AtEnd()) {
      throw in.PastEnd("the section " + std::string(message_type) + " has no " +
                       std::string(kEndMessage) + " line");
    }
    std::string line = in.ReadLine();
    std::string_view body = WithoutLeadingBlanks(line);
    if (IsSectionEnd(body)) return;
    std::string shown(kBodyIndent);
    shown += ScanTokens(body, tokens);
    Write(out, shown);
  }
}

}  // namespace

std::string TopFrameLine() {
  std::string line(kCodeRed);
  line += kTopLeft;
  line += kHorizontal;
  line += ' ';
  line += kCodeCyan;
  line += kFrameTitle;
  line += ' ';
  line += kCodeRed;
  line.append(63, kHorizontal);
  line += kTopRight;
  return line;
}

std::string BottomFrameLine() {
  std::string line(kCodeRed);
  line += kBottomLeft;
  line.append(77, kHorizontal);
  line += kBottomRight;
  return line;
}

bool WriteDisplayFile(Session& session, std::string_view message_type,
                      const CallerId& caller, const DropFileValues& drop) {
  session.LogAndShow(kCreating);
  const ConfigRecord& config = session.config;
  MessageInput in(session);
  // Replaced whole: the board, or another node's run, never reads half a
  // display file, and a run that stops leaves the one that stood there.
  TextWriter out = Must(session.host.files.ReplaceText(
                            config.MiscPath + config.MessageOutputName +
                            std::string(kDisplayFileExtension)),
                        Unit::DisplayFile, Op::Create);
  WriteHead(out);

  const bool found = in.FindSection(message_type, HeaderStart::FirstByte);
  if (found)
    CopySection(in, out, message_type, DisplayTokens(session, caller, drop));

  WriteClosingLines(out);
  Must(out.Close(), Unit::DisplayFile, Op::Close);
  in.Close();
  return found;
}

}  // namespace vexo
