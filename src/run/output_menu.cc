#include "run/output_menu.h"

#include <vector>

#include "core/stops.h"
#include "platform/ascii.h"
#include "run/message_input.h"
#include "run/tokens.h"

namespace vexo {
namespace {

constexpr std::string_view kCreating = "Creating output menus";

// The menu header after the eight empty lines and the menu's name.
constexpr std::string_view kHeaderValues[] = {"0", "4", "4", "3", "5"};
constexpr int kHeaderEmptyLines = 8;

// Commands and texts of the board's menu format, written as they stand.
constexpr std::string_view kFirstCommand = "FIRSTCMD";
constexpr std::string_view kRecordEnd = "H";
constexpr std::string_view kShowFile = "-F";
constexpr std::string_view kAutoValidate = "OA";
constexpr std::string_view kShowLine = "-L";
constexpr std::string_view kHangUp = "HI";
constexpr std::string_view kGoToMenu = "-^";
constexpr std::string_view kTerminating = "Terminating call...";
constexpr std::string_view kSearchingCbv = "Searching for CBV program...";
constexpr std::string_view kCommandCutLog =
    "Call-back command longer than 50 characters; the board cuts it";
constexpr std::string_view kCommandCutProgress =
    "Call-back command longer than 50 characters";

constexpr std::string_view kDoorCodes[] = {"DG", "DS", "DW", "DC",
                                           "DD", "DP", "D-"};

// A record is two empty lines, kFirstCommand, the access, the command, its
// options and kRecordEnd.
constexpr std::size_t kRecordLines = 7;
constexpr std::size_t kFirstCommandLine = 2;
constexpr std::size_t kCommandLine = 4;

struct MenuRecord {
  std::string_view access, command;
  std::string argument;
};

class MenuWriter {
 public:
  explicit MenuWriter(TextWriter file) : file_(std::move(file)) {}
  void Line(std::string_view line) {
    Must(file_.WriteLine(line), Unit::OutputMenu, Op::Write);
  }
  void Record(const MenuRecord& r) {
    Line("");
    Line("");
    Line(kFirstCommand);
    Line(r.access);
    Line(r.command);
    Line(r.argument);
    Line(kRecordEnd);
  }
  void Close() { Must(file_.Close(), Unit::OutputMenu, Op::Close); }

 private:
  TextWriter file_;
};

// The whole lines of `menu`, without their line ends.
std::vector<std::string_view> MenuLines(std::string_view menu) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = menu.find("\r\n", start)) != menu.npos;
       start = end + 2) {
    lines.push_back(menu.substr(start, end - start));
  }
  return lines;
}

std::string PasswordName(const ConfigRecord& config) {
  return config.MiscPath + std::string(kPasswordFileName);
}

void DeleteIfThere(const Session& session, const std::string& name, Unit unit) {
  Status deleted = session.host.files.Delete(name);
  if (deleted) return;
  // No file there, no directory for it, or a name that cannot hold one:
  // nothing an earlier run can have left.
  const FailureKind kind = deleted.failure().kind;
  if (kind == FailureKind::FileNotFound || kind == FailureKind::PathNotFound ||
      kind == FailureKind::BadFileName) {
    return;
  }
  Must(deleted, unit, Op::Delete);
}

// The body of the AUTOPWD section, each line without its leading blanks and
// with the password put in; the header may be indented. A section that
// runs to the end of the file is copied to its last line. A file with
// lines but no such header, or the header on its last line, reads past
// the end: the fatal stop, with the password file that stood there as it
// was (the file is replaced whole or not at all).
void WritePasswordFile(Session& session) {
  const ConfigRecord& config = session.config;
  MessageInput in(session);
  // It holds the password: a new file is its owner's alone.
  TextWriter out =
      Must(session.host.files.ReplacePrivateText(PasswordName(config)),
           Unit::PasswordFile, Op::Create);
  const std::string& password = config.AutoValidationPassword;
  const Token tokens[] = {{"#AUTOPWD#", [&password] { return password; }}};

  // Only a file with lines is searched: an empty one leaves the password
  // file empty, without a stop.
  if (!in.AtEnd()) {
    if (!in.FindSection(kAutoPwdHeader, HeaderStart::AfterBlanks))
      throw in.PastEnd("no section MESSAGE AUTOPWD for the password file");
    if (in.AtEnd())
      throw in.PastEnd("MESSAGE AUTOPWD is the last line of the file");
    do {
      // The end line is looked for once the password is in: a line that
      // the password makes "END MESSAGE" ends the section.
      const std::string read = in.ReadLine();
      const std::string line = ScanTokens(WithoutLeadingBlanks(read), tokens);
      if (IsSectionEnd(line)) break;
      Must(out.WriteLine(line), Unit::PasswordFile, Op::Write);
    } while (!in.AtEnd());
  }
  Must(out.Close(), Unit::PasswordFile, Op::Close);
  in.Close();
}

}  // namespace

std::string OutputMenuFile(const ConfigRecord& config) {
  return config.MenuPath + config.OutputMenuName + std::string(kMenuExtension);
}

std::string MainMenuFile(const ConfigRecord& config) {
  return config.MenuPath + config.MainMenuName + std::string(kMenuExtension);
}

std::string CallBackBatchFile(const ConfigRecord& config) {
  return config.CbvPath + config.CbvBatchName + std::string(kBatchExtension);
}

std::string CallBackCommand(const ConfigRecord& config) {
  return CallBackBatchFile(config) + " " + config.CbvCommandLine;
}

std::optional<Toggle> MenuToggle(CallerClass caller_class) {
  switch (caller_class) {
    case CallerClass::Local:
    case CallerClass::Number:
      return Toggle::AcceptNormal;
    case CallerClass::Private:
      return Toggle::AcceptPrivate;
    case CallerClass::OutOfArea:
      return Toggle::AcceptOutOfArea;
    case CallerClass::None:
      break;
  }
  return std::nullopt;
}

std::string_view DoorCommandCode(std::int16_t cbv_door_file_type) {
  const int index = cbv_door_file_type - static_cast<int>(ToggleValue::Gap);
  if (index < 0 || index >= static_cast<int>(std::size(kDoorCodes))) {
    return {};
  }
  return kDoorCodes[index];
}

MenuVariant ReadMenuVariant(std::string_view menu,
                            std::int16_t cbv_door_file_type) {
  const std::vector<std::string_view> lines = MenuLines(menu);
  const std::string_view door_code = DoorCommandCode(cbv_door_file_type);
  constexpr std::size_t kAfterFirstCommand = kRecordLines - kFirstCommandLine;
  constexpr std::size_t kToCommand = kCommandLine - kFirstCommandLine;
  MenuVariant variant = MenuVariant::DisplayOnly;
  for (std::size_t i = kFirstCommandLine; i + kToCommand < lines.size(); ++i) {
    if (lines[i] != kFirstCommand || i + kAfterFirstCommand > lines.size())
      continue;
    const std::string_view command = lines[i + kToCommand];
    if (command == kAutoValidate) return MenuVariant::Validated;
    if (command == kHangUp) return MenuVariant::EndCall;
    if (!command.empty() && command == door_code)
      variant = MenuVariant::CallBack;
  }
  return variant;
}

void RemoveOutputMenu(Session& session) {
  DeleteIfThere(session, OutputMenuFile(session.config), Unit::OutputMenu);
}

MenuVariant WriteOutputMenu(Session& session, const CallerId& caller) {
  session.LogAndShow(kCreating);
  const std::optional<Toggle> toggle = MenuToggle(caller.caller_class);
  if (!toggle) {
    RemoveOutputMenu(session);
    return MenuVariant::None;
  }
  const ConfigRecord& config = session.config;
  const std::string_view door_code =
      DoorCommandCode(config.At(Toggle::CbvDoorFileType));
  const std::int16_t verdict = config.At(*toggle);
  const std::string_view access = config.NewUserAccess;
  MenuVariant variant = MenuVariant::DisplayOnly;

  // Replaced whole: the board never runs half a menu, nor one that holds
  // only its first record (which would send the caller back into it). Its
  // auto-validation record holds the password: a new menu is its owner's
  // alone.
  MenuWriter menu(
      Must(session.host.files.ReplacePrivateText(OutputMenuFile(config)),
           Unit::OutputMenu, Op::Create));
  for (int i = 0; i < kHeaderEmptyLines; ++i) menu.Line("");
  menu.Line(config.OutputMenuName);
  for (std::string_view value : kHeaderValues) menu.Line(value);
  menu.Line("");
  menu.Record({"", kShowFile, config.MessageOutputName});

  if (verdict == static_cast<std::int16_t>(ToggleValue::Yes)) {
    variant = MenuVariant::Validated;
    WritePasswordFile(session);
    menu.Record({access, kShowFile, std::string(kPasswordFileName)});
    // The board validates only to a level A to Z and changes nothing for
    // any other: a lower-case letter kept from an earlier VEXO.CFG would
    // tell the caller "validated" and leave him as he was.
    menu.Record({access, kAutoValidate,
                 config.AutoValidationPassword + ";" +
                     AsciiUpper(config.ValidatedSubscription)});
  }
  if (verdict == static_cast<std::int16_t>(ToggleValue::No)) {
    menu.Record({"", kShowLine, std::string(kTerminating)});
    menu.Record({"", kHangUp, ""});
    menu.Close();
    return MenuVariant::EndCall;
  }
  if (verdict == static_cast<std::int16_t>(ToggleValue::Cbv)) {
    // The board runs no door for a record without a command code: with a
    // CbvDoorFileType that has none, the caller is shown the display file
    // and goes on, as ReadMenuVariant reads such a menu back.
    variant =
        door_code.empty() ? MenuVariant::DisplayOnly : MenuVariant::CallBack;
    menu.Record({access, kShowLine, std::string(kSearchingCbv)});
    std::string command = CallBackCommand(config);
    const bool cut = command.size() > kBoardOptionsWidth;
    menu.Record({access, door_code, std::move(command)});
    if (cut) {
      session.Log(kCommandCutLog);
      session.Progress(kCommandCutProgress);
    }
  }
  if (config.Is(Toggle::UseValidationCycle, ToggleValue::Yes)) {
    menu.Record({access, kGoToMenu, config.OutputMenuName});
  }
  menu.Record({"", kGoToMenu, config.MainMenuName});
  menu.Close();
  return variant;
}

}  // namespace vexo
