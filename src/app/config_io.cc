#include "app/config_io.h"

#include "console/blocks.h"
#include "core/stops.h"

namespace vexo {
namespace {

constexpr std::string_view kConfigName = "VEXO.CFG";

void ReadRecord(Session& session) {
  std::string bytes =
      Must(session.host.files.ReadRecord(session.InConfigDir(kConfigName),
                                    kConfigFileSize),
           Unit::Config, Op::Read);
  session.config = DecodeConfig(bytes);
}

// A run reads VEXO.CFG from the one open that found it there. A file cut
// short (or another program's) still loads, as the DOS program loaded it,
// but the sysop is told: its blanks would name the files the run then
// stops on.
void ReadRecord(Session& session, File& file) {
  std::string bytes =
      Must(vexo::ReadRecord(file, kConfigFileSize), Unit::Config, Op::Read);
  if (bytes.size() < kConfigFileSize) {
    Failure short_file{FailureKind::InputPastEnd};
    short_file.reason = std::to_string(bytes.size()) + " bytes, not the " +
                        std::to_string(kConfigFileSize) +
                        " of a VEXO.CFG: the rest loads as blanks and zeros";
    session.WarningLine(CauseLine(file.Named(short_file), kConfigName));
  }
  session.config = DecodeConfig(bytes);
}

// The fatal stop of VEXO.CFG where its name holds no plain file.
void StopUnlessPlainFile(const Result<std::unique_ptr<File>>& file) {
  if (!file && file.failure().kind == FailureKind::NotAFile)
    throw FatalStop{file.failure(), Unit::Config, Op::Open};
}

}  // namespace

bool ConfigPresentForEditing(Session& session) {
  auto file = session.host.files.OpenForReading(kConfigName);
  StopUnlessPlainFile(file);
  return static_cast<bool>(file);
}

void LoadConfigForEditing(Session& session) {
  session.LogAndShow("Reading Configuration file");
  if (!session.config_present) return;
  ReadRecord(session);
}

bool LoadConfigForRun(Session& session) {
  session.Progress("Reading Configuration file");
  auto file = session.host.files.OpenForReading(session.InConfigDir(kConfigName));
  StopUnlessPlainFile(file);
  if (!file) {
    Console& con = session.console;
    con.Bell();
    con.WriteLine(
        "VEXO.CFG cannot be found on current directory or in DOS environment!  "
        "Please");
    con.WriteLine(
        "change the directory where VEXO.CFG can be found or run VEXO again "
        "with");
    con.WriteLine("/CONFIG option to configure your VEXO!");
    con.Flush();  // the screen's lines before the cause, where both show
    session.ErrorLine(CauseLine(file.failure(), kConfigName));
    session.Log("Error when opening configuration file");
    return false;
  }
  ReadRecord(session, **file);
  return true;
}

void SaveConfiguration(Session& session) {
  CompleteDirectories(session.config);
  session.Log("Saving configuration file");
  // Always the current directory's file: the one configuration mode read.
  Must(session.host.files.WriteRecord(kConfigName, EncodeConfig(session.config)),
       Unit::Config, Op::Write);
  WriteCentred(session.console, 12, "   Saved   ");
  session.console.MoveCursor(19, 1);
}

}  // namespace vexo
