// The files a sysop copies for a board in DOSBox-X on Windows: read as the
// shipped bytes. Their paths are written in several of them (the folder
// mounted as C:, the configuration directory, where vexo.exe lies), and a
// node whose files disagree runs no VEXO at all, or the wrong node's.
#include <string>
#include <string_view>
#include <vector>

#include "gtest/gtest.h"
#include "support/process.h"
#include "support/temp_dir.h"

namespace vexo {
namespace {

std::string Kit(const std::string& name) {
  return support::ReadHostFile(support::SourceDir() +
                               "/contrib/dosbox-x-windows/" + name);
}

// The lines of `text` that start with `prefix`, case as written.
std::vector<std::string> LinesStarting(const std::string& text,
                                       std::string_view prefix) {
  std::vector<std::string> found;
  for (const std::string& line : support::SplitCrLf(text)) {
    if (line.starts_with(prefix)) found.push_back(line);
  }
  return found;
}

// The text between `open` and the next `close` in `line`, or "".
std::string Between(const std::string& line, std::string_view open,
                    std::string_view close) {
  const std::size_t from = line.find(open);
  if (from == std::string::npos) return {};
  const std::size_t start = from + open.size();
  const std::size_t end = line.find(close, start);
  return line.substr(start, end == std::string::npos ? end : end - start);
}

// DOS reads a batch, and cmd.exe a .cmd file, as lines ended by CR LF;
// Windows's older Notepad shows a file without them as one line.
TEST(WindowsKit, EveryFileHasDosLineEnds) {
  for (const char* name :
       {"VEXOLOGN.BAT", "VEXORUN.CMD", "NODE1.CMD", "dosbox-x.conf"}) {
    const std::string bytes = Kit(name);
    ASSERT_FALSE(bytes.empty()) << name;
    EXPECT_TRUE(bytes.ends_with("\r\n")) << name;
    for (std::size_t at = 0; at < bytes.size(); ++at) {
      if (bytes[at] == '\n') {
        ASSERT_TRUE(at > 0 && bytes[at - 1] == '\r') << name << " byte " << at;
      } else if (bytes[at] == '\r') {
        ASSERT_TRUE(at + 1 < bytes.size() && bytes[at + 1] == '\n')
            << name << " byte " << at;
      }
    }
  }
}

TEST(WindowsKit, ItsFilesNameOneBoard) {
  const std::string batch = Kit("VEXOLOGN.BAT");
  const std::string node = Kit("NODE1.CMD");
  const std::string conf = Kit("dosbox-x.conf");
  const std::string run = Kit("VEXORUN.CMD");

  // vexo.exe finds the board's C: in the folder DOSBox-X mounts as C:.
  const auto drive = LinesStarting(node, "set \"VEXO_DRIVE_C=");
  const auto mount = LinesStarting(conf, "MOUNT C \"");
  ASSERT_EQ(drive.size(), 1u) << node;
  ASSERT_EQ(mount.size(), 1u) << conf;
  const std::string folder = Between(drive[0], "VEXO_DRIVE_C=", "\"");
  EXPECT_EQ(Between(mount[0], "MOUNT C \"", "\""), folder);

  // The logon batch starts VEXORUN.CMD by its DOS name, and VEXORUN.CMD
  // runs the vexo.exe beside it, which NODE1 /CHECK runs by its Windows
  // name: one file, in the folder of the logon menu's door.
  const auto start = LinesStarting(batch, "START ");
  ASSERT_EQ(start.size(), 1u) << batch;
  EXPECT_EQ(Between(start[0], "START /HID ", " "), "C:\\RG\\VEXO\\VEXORUN.CMD");
  EXPECT_EQ(LinesStarting(run, "<NUL \"%~dp0vexo.exe\" %*").size(), 1u) << run;
  const std::string menu = support::ReadHostFile(support::SourceDir() +
                                                 "/contrib/renegade/LOGON.MNU");
  EXPECT_NE(menu.find("\r\nC:\\RG\\VEXO\\VEXOLOGN.BAT %N\r\n"),
            std::string::npos);
  const auto check = LinesStarting(node, "\"%VEXO_DRIVE_C%");
  ASSERT_EQ(check.size(), 1u) << node;
  EXPECT_EQ(Between(check[0], "\"%VEXO_DRIVE_C%", "\""),
            "\\RG\\VEXO\\vexo.exe");

  // NODE1 /CHECK looks at the configuration directory the batch gives
  // node 1.
  const std::string config = Between(start[0], " /PATH=", "\r");
  ASSERT_EQ(config, "C:/RG/VEXO/NODE%1/");
  EXPECT_EQ(Between(check[0], " /CHECK /PATH=", "\r"), "C:/RG/VEXO/NODE1/");
}

// The board's side in DOS is the same under DOSBox-X on either host: the
// node's old menu goes first and the drive is read again after the run.
TEST(WindowsKit, LogonBatchDiffersFromLinuxOnlyInItsStartLine) {
  std::vector<std::string> windows, on_linux;
  for (const std::string& line : support::SplitCrLf(Kit("VEXOLOGN.BAT")))
    if (!line.starts_with("REM") && !line.starts_with("START ")) {
      windows.push_back(line);
    }
  for (const std::string& line : support::SplitCrLf(support::ReadHostFile(
           support::SourceDir() + "/contrib/dosbox-x/VEXOLOGN.BAT")))
    if (!line.starts_with("REM") && !line.starts_with("START ")) {
      on_linux.push_back(line);
    }
  EXPECT_EQ(windows, on_linux);
  EXPECT_EQ(windows.size(), 3u);
}

}  // namespace
}  // namespace vexo
