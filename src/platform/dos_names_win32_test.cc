// DOS names on Windows, where its own rules for names differ from the
// POSIX host's: trailing blanks and dots, the device names, drive letters
// of the machine, names in code page 437, and paths past MAX_PATH.
#include "platform/dos_names.h"

#include <algorithm>
#include <filesystem>

#include "doubles/map_environment.h"
#include "gtest/gtest.h"
#include "platform/file_win32.h"
#include "platform/host_file_system.h"
#include "support/temp_dir.h"

namespace vexo {
namespace {

using support::TempDir;

// A trailing blank or dot is no part of a name, as on DOS: the name finds
// the file without them, and a new file is made without them.
TEST(ResolveDosNameOnWindows, TrailingBlanksAndDotsAreNoPartOfAName) {
  TempDir dir;
  dir.Write("RG/VEXO.CFG", "x");
  MapEnvironment env{{"VEXO_DRIVE_C", dir.path()}};
  for (std::string_view dos : {"C:\\RG\\VEXO.CFG ", "C:\\RG\\VEXO.CFG.",
                               "C:\\RG. \\VEXO.CFG", "C:\\RG \\VEXO.CFG . "}) {
    auto host = ResolveDosName(dos, env, dir.path());
    ASSERT_TRUE(host) << dos;
    EXPECT_EQ(*host, dir.Path("RG/VEXO.CFG")) << dos;
  }
  const HostFileSystem files(env);
  ASSERT_TRUE(files.WriteRecord("C:\\RG\\NEW.CFG ", "x"));
  EXPECT_EQ(dir.List("RG"), (std::vector<std::string>{"NEW.CFG", "VEXO.CFG"}));
  auto bad = ResolveDosName("C:\\RG\\ . ", env, dir.path());
  ASSERT_FALSE(bad);
  EXPECT_EQ(bad.failure().Description(), "Bad file name");
}

// CON, PRN, AUX, NUL, COM1-COM9 and LPT1-LPT9, with any extension and in
// any directory, are devices: never read as a file, no directory.
TEST(ResolveDosNameOnWindows, DeviceNamesAreDevicesInEveryDirectory) {
  TempDir dir;
  dir.MakeDir("RG");
  MapEnvironment env{{"VEXO_DRIVE_C", dir.path()}};
  const HostFileSystem files(env);
  const struct {
    std::string_view dos, device;
  } devices[] = {
      {"C:\\RG\\NUL", "\\\\.\\NUL"},   {"C:\\RG\\nul.txt", "\\\\.\\NUL"},
      {"C:\\RG\\Con", "\\\\.\\CON"},   {"C:\\RG\\COM1.LOG", "\\\\.\\COM1"},
      {"C:\\RG\\LPT9", "\\\\.\\LPT9"}, {"C:\\RG\\AUX ", "\\\\.\\AUX"},
      {"C:\\RG\\PRN.", "\\\\.\\PRN"},
  };
  for (const auto& c : devices) {
    auto host = ResolveDosName(c.dos, env, dir.path());
    ASSERT_TRUE(host) << c.dos;
    EXPECT_EQ(*host, c.device) << c.dos;
    auto read = files.OpenForReading(c.dos);
    ASSERT_FALSE(read) << c.dos;
    EXPECT_EQ(read.failure().kind, FailureKind::NotAFile) << c.dos;
    EXPECT_EQ(read.failure().reason, "a device, not a file") << c.dos;
  }
  auto below = ResolveDosName("C:\\RG\\NUL\\X.TXT", env, dir.path());
  ASSERT_FALSE(below);
  EXPECT_EQ(below.failure().Description(), "Path not found");
  for (std::string_view file : {"C:\\RG\\COM0", "C:\\RG\\NULL",
                                "C:\\RG\\CONFIG.SYS", "C:\\RG\\LPT10"}) {
    auto host = ResolveDosName(file, env, dir.path());
    ASSERT_TRUE(host) << file;
    EXPECT_FALSE(IsDevicePath(*host)) << file;
  }
  // Written, the null device takes the bytes and no file is made.
  ASSERT_TRUE(files.WriteRecord("C:\\RG\\NUL", "x"));
  EXPECT_TRUE(dir.List("RG").empty());
}

// A drive without its variable is the machine's own drive of that letter.
// The folder DOSBox-X mounts as the board's drive, as the sysop names it in
// VEXO_DRIVE_C: blanks in it, a trailing backslash or none, either
// separator.
TEST(ResolveDosNameOnWindows, ADriveVariableTakesAFolderAsWindowsNamesIt) {
  TempDir dir;
  dir.Write("My BBS/drive c/RG/SYSOP.LOG", "x");
  const std::string folder = dir.Path("My BBS/drive c");
  std::string forward = folder;
  std::replace(forward.begin(), forward.end(), '\\', '/');
  for (const std::string& value : {folder, folder + "\\", forward + "/"}) {
    const MapEnvironment env{{"VEXO_DRIVE_C", value}};
    auto host = ResolveDosName("C:\\RG\\SYSOP.LOG", env, dir.path());
    ASSERT_TRUE(host) << value;
    EXPECT_EQ(*host, dir.Path("My BBS/drive c/RG/SYSOP.LOG")) << value;
    auto log = HostFileSystem(env).OpenText("C:\\RG\\SYSOP.LOG");
    ASSERT_TRUE(log) << value;
    EXPECT_EQ(*log->ReadLine(), "x") << value;
  }
}

TEST(ResolveDosNameOnWindows, ADriveWithoutItsVariableIsTheMachinesDrive) {
  TempDir dir;
  const MapEnvironment env;
  wchar_t windows[MAX_PATH];
  ASSERT_GT(::GetWindowsDirectoryW(windows, MAX_PATH), 0u);
  const char letter = static_cast<char>(windows[0]);
  const std::string dos = std::string(1, letter) + ":\\";
  auto host = ResolveDosName(dos, env, dir.path());
  ASSERT_TRUE(host) << dos;
  EXPECT_EQ(*host, dos);
  // A letter of no drive: its path is not there.
  for (char none = 'Z'; none > 'C'; --none) {
    if ((::GetLogicalDrives() & (1u << (none - 'A'))) != 0) continue;
    auto missing =
        ResolveDosName(std::string(1, none) + ":\\X", env, dir.path());
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.failure().kind, FailureKind::PathNotFound);
    break;
  }
}

// The bytes of a DOS name are code page 437: the file on the disk has the
// same letters in Unicode.
TEST(ResolveDosNameOnWindows, NamesAreCodePage437) {
  TempDir dir;
  MapEnvironment env{{"VEXO_DRIVE_C", dir.path()}};
  const HostFileSystem files(env);
  ASSERT_TRUE(files.WriteRecord("C:\\\x82T\x82.TXT", "x"));  // "éTé.TXT"
  EXPECT_TRUE(
      std::filesystem::exists(std::filesystem::path(dir.path()) /
                              std::filesystem::path(L"\u00e9T\u00e9.TXT")));
  auto read = files.ReadRecord("C:\\\x90t\x90.txt", 1);  // "ÉtÉ.txt"
  ASSERT_TRUE(read);
  EXPECT_EQ(*read, "x");
}

// A board deep in a tree: paths longer than MAX_PATH are read and written.
TEST(ResolveDosNameOnWindows, PathsPastMaxPathAreFilesToo) {
  TempDir dir;
  std::string dos = "C:";
  std::wstring deep = Utf8ToWide(dir.path());
  while (deep.size() < MAX_PATH + 40) {
    dos += "\\BOARDDIRECTORY";
    deep += L"\\BOARDDIRECTORY";
    ASSERT_TRUE(
        ::CreateDirectoryW(WidePath(WideToUtf8(deep)).c_str(), nullptr));
  }
  MapEnvironment env{{"VEXO_DRIVE_C", dir.path()}};
  const HostFileSystem files(env);
  ASSERT_TRUE(files.WriteRecord(dos + "\\VEXO.CFG", "long"));
  auto read = files.ReadRecord(dos + "\\VEXO.CFG", 4);
  ASSERT_TRUE(read);
  EXPECT_EQ(*read, "long");
  EXPECT_TRUE(files.Delete(dos + "\\VEXO.CFG"));
}

}  // namespace
}  // namespace vexo
