#include "app/config_io.h"

#include "console/blocks.h"
#include "core/stops.h"

namespace vexo {
namespace {


void ReadRecord(Session& session) {
  std::string bytes =
      Must(session.host.files.ReadRecord(session.InConfigDir(kConfigFileName),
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
    session.WarningLine(CauseLine(file.Named(short_file), kConfigFileName));
  }
  session.config = DecodeConfig(bytes);
}

}  // namespace

bool ConfigPresentForEditing(Session& session) {
  return static_cast<bool>(session.host.files.OpenForReading(kConfigFileName));
}

void LoadConfigForEditing(Session& session) {
  session.LogAndShow("Reading Configuration file");
  if (!session.config_present) return;
  ReadRecord(session);
}

bool LoadConfigForRun(Session& session) {
  session.Progress("Reading Configuration file");
  auto file =
      session.host.files.OpenForReading(session.InConfigDir(kConfigFileName));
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
    session.ErrorLine(CauseLine(file.failure(), kConfigFileName));
    session.Log("Error when opening configuration file");
    return false;
  }
  ReadRecord(session, **file);
  return true;
}

void SaveConfiguration(Session& session) {
  CompleteDirectories(session.config);
  session.Log("Saving configuration file");
  // A FIFO would hold the save until something read it, and a device take
  // the record and keep nothing: the record goes only into a plain file,
  // or a new one. The look opens neither for writing.
  if (auto there = session.host.files.OpenForReading(kConfigFileName);
      !there && there.failure().kind == FailureKind::NotAFile) {
    throw FatalStop{there.failure(), Unit::Config, Op::Write};
  }
  // Always the current directory's file: the one configuration mode read.
  Must(
      session.host.files.WriteRecord(kConfigFileName, EncodeConfig(session.config)),
      Unit::Config, Op::Write);
  WriteCentred(session.console, 12, "   Saved   ");
  session.console.MoveCursor(19, 1);
}

}  // namespace vexo
