#include "run/message_input.h"

#include "core/stops.h"
#include "platform/ascii.h"
#include "run/tokens.h"

namespace vexo {

std::string MessageInputName(const Session& session) {
  return session.InConfigDir(session.config.MessageInputName +
                             std::string(kMessageInputExtension));
}

MessageInput::MessageInput(const Session& session)
    : in_(Must(session.host.files.OpenText(MessageInputName(session)),
               Unit::MessageInput, Op::Open)) {}

std::string MessageInput::ReadLine() {
  return Must(in_.ReadLine(), Unit::MessageInput, Op::Read);
}

bool IsSectionHeader(std::string_view line, std::string_view header,
                     HeaderStart start) {
  const std::string_view from =
      start == HeaderStart::AfterBlanks ? WithoutLeadingBlanks(line) : line;
  return AsciiUpper(from) == header;
}

bool MessageInput::FindSection(std::string_view header, HeaderStart start) {
  while (!in_.AtEnd()) {
    if (IsSectionHeader(ReadLine(), header, start)) return true;
  }
  return false;
}

FatalStop MessageInput::PastEnd(std::string reason) const {
  return {in_.Named(
              {.kind = FailureKind::InputPastEnd, .reason = std::move(reason)}),
          Unit::MessageInput, Op::Read};
}

void MessageInput::Close() { Must(in_.Close(), Unit::MessageInput, Op::Close); }

bool IsSectionEnd(std::string_view body) {
  return AsciiUpper(body) == kEndMessage;
}

}  // namespace vexo
