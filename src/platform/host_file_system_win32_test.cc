// The host's files as only Windows has them: a replacement that waits for
// another process to let go of the old file, access lists, the lock past
// the end, and the temporary files of processes that no longer run.
#include <algorithm>
#include <atomic>
#include <filesystem>
#include <thread>

#include "doubles/map_environment.h"
#include "gtest/gtest.h"
#include "platform/file_win32.h"
// After windows.h, which file_win32.h includes lean.
#include <aclapi.h>
#include <sddl.h>

#include "platform/host_file_system.h"
#include "support/file_operations.h"
#include "support/temp_dir.h"

namespace vexo {
namespace {

using support::TempDir;

// MoveFileExW refusing as Windows does while another process holds the old
// file open: the first `refusals` moves fail with a sharing violation, the
// rest are the host's.
class HeldTarget {
 public:
  explicit HeldTarget(int refusals) {
    refusals_ = refusals;
    moves_ = 0;
    calls_.move_file = [](LPCWSTR from, LPCWSTR to, DWORD flags) -> BOOL {
      if (moves_++ < refusals_) {
        ::SetLastError(ERROR_SHARING_VIOLATION);
        return FALSE;
      }
      return ::MoveFileExW(from, to, flags);
    };
    calls_.replace_wait = std::chrono::milliseconds(300);
  }
  const LookupCalls& calls() const { return calls_; }
  static int moves() { return moves_; }

 private:
  static inline std::atomic<int> refusals_{0}, moves_{0};
  LookupCalls calls_;
};

class WindowsFilesTest : public ::testing::Test {
 protected:
  WindowsFilesTest() { dir_.Write("VXPWD.ASC", "old"); }
  TempDir dir_;
  MapEnvironment env_;
};

// A file held by another process for a moment (the board, a virus
// scanner) is replaced once it is let go of; held for longer than the wait,
// the replacement is the fatal stop of that file, and the old file stays
// whole, with no temporary file beside it.
TEST_F(WindowsFilesTest, AReplacementWaitsForTheFileToBeLetGoOf) {
  {
    HeldTarget held(3);
    const HostFileSystem files(env_, dir_.path(), held.calls());
    ASSERT_TRUE(files.WriteRecord("VXPWD.ASC", "new"));
    EXPECT_EQ(HeldTarget::moves(), 4);
    EXPECT_EQ(dir_.Read("VXPWD.ASC"), "new");
  }
  {
    HeldTarget held(1 << 20);
    const HostFileSystem files(env_, dir_.path(), held.calls());
    auto writer = files.ReplaceText("VXPWD.ASC");
    ASSERT_TRUE(writer);
    ASSERT_TRUE(writer->WriteLine("newer"));
    const Status closed = writer->Close();
    ASSERT_FALSE(closed);
    EXPECT_EQ(closed.failure().Description(), "Path/File access error");
    EXPECT_EQ(closed.failure().dos_name, "VXPWD.ASC");
    EXPECT_GT(HeldTarget::moves(), 2);
  }
  EXPECT_EQ(dir_.Read("VXPWD.ASC"), "new");
  EXPECT_EQ(dir_.List(), std::vector<std::string>{"VXPWD.ASC"});
}

// An old file that another node's run removed while a third held it open
// stays "delete pending" until let go of: the move is refused as access
// denied, and the name cannot even be looked at. That is waited for as a
// file held open is; a read-only file is refused for good.
TEST_F(WindowsFilesTest, AReplacementWaitsForAFileBeingRemoved) {
  static std::atomic<int> moves{0};
  moves = 0;
  LookupCalls calls;
  calls.move_file = [](LPCWSTR from, LPCWSTR to, DWORD flags) -> BOOL {
    if (moves++ < 2) {
      ::SetLastError(ERROR_ACCESS_DENIED);
      return FALSE;
    }
    return ::MoveFileExW(from, to, flags);
  };
  calls.replace_wait = std::chrono::milliseconds(300);
  const HostFileSystem files(env_, dir_.path(), calls);
  // Not there to look at while the move is refused, as a delete-pending
  // file cannot be looked at.
  ASSERT_TRUE(files.WriteRecord("MENU.MNU", "menu"));
  EXPECT_EQ(moves, 3);
  EXPECT_EQ(dir_.Read("MENU.MNU"), "menu");

  // A read-only old file: one refusal, no wait.
  ASSERT_TRUE(::SetFileAttributesW(WidePath(dir_.Path("VXPWD.ASC")).c_str(),
                                   FILE_ATTRIBUTE_READONLY));
  moves = 0;
  const Status written = files.WriteRecord("VXPWD.ASC", "new");
  EXPECT_FALSE(written);
  EXPECT_EQ(moves, 1);
  ::SetFileAttributesW(WidePath(dir_.Path("VXPWD.ASC")).c_str(),
                       FILE_ATTRIBUTE_NORMAL);
  EXPECT_EQ(dir_.Read("VXPWD.ASC"), "old");
}

// The same with the file really held open, as the board's DOS program
// holds it (no sharing of its removal), and let go of while VEXO waits.
TEST_F(WindowsFilesTest, AFileHeldOpenIsReplacedOnceLetGoOf) {
  const HANDLE held = ::CreateFileW(
      WidePath(dir_.Path("VXPWD.ASC")).c_str(), GENERIC_READ,
      FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  std::thread board([held] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    ::CloseHandle(held);
  });
  const HostFileSystem files(env_, dir_.path());
  const Status written = files.WriteRecord("VXPWD.ASC", "new");
  board.join();
  ASSERT_TRUE(written) << written.failure().reason;
  EXPECT_EQ(dir_.Read("VXPWD.ASC"), "new");
  EXPECT_EQ(dir_.List(), std::vector<std::string>{"VXPWD.ASC"});
}

// The access list of a file, as SDDL.
std::wstring AccessOf(const std::string& path) {
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  PACL dacl = nullptr;
  if (::GetNamedSecurityInfoW(WidePath(path).c_str(), SE_FILE_OBJECT,
                              DACL_SECURITY_INFORMATION, nullptr, nullptr,
                              &dacl, nullptr, &descriptor) != ERROR_SUCCESS) {
    return L"?";
  }
  wchar_t* text = nullptr;
  std::wstring sddl = L"?";
  if (::ConvertSecurityDescriptorToStringSecurityDescriptorW(
          descriptor, SDDL_REVISION_1, DACL_SECURITY_INFORMATION, &text,
          nullptr)) {
    sddl = text;
    ::LocalFree(text);
  }
  ::LocalFree(descriptor);
  return sddl;
}

// A new file that holds the password is its owner's and SYSTEM's alone,
// from its first byte; a file replaced keeps the access list it had.
TEST_F(WindowsFilesTest, PrivateFilesHaveAnAccessListOfTheirOwn) {
  const HostFileSystem files(env_, dir_.path());
  ASSERT_TRUE(files.WriteRecord("VEXO.CFG", "new"));
  // Two entries, SYSTEM's and the owner's (Wine keeps no mark of the
  // list's protection from inheritance, which Windows shows as "D:P").
  const std::wstring made = AccessOf(dir_.Path("VEXO.CFG"));
  EXPECT_NE(made.find(L"(A;;FA;;;SY)"), std::wstring::npos) << WideToUtf8(made);
  EXPECT_EQ(std::count(made.begin(), made.end(), L'('), 2) << WideToUtf8(made);
  for (const wchar_t* other : {L";WD)", L";BU)", L";AU)", L";BA)"})
    EXPECT_EQ(made.find(other), std::wstring::npos) << WideToUtf8(made);

  // The sysop gave the old file to everyone: the new one is everyone's too.
  PSECURITY_DESCRIPTOR everyone = nullptr;
  ASSERT_TRUE(::ConvertStringSecurityDescriptorToSecurityDescriptorW(
      L"D:P(A;;FA;;;WD)", SDDL_REVISION_1, &everyone, nullptr));
  ASSERT_TRUE(::SetFileSecurityW(WidePath(dir_.Path("VXPWD.ASC")).c_str(),
                                 DACL_SECURITY_INFORMATION, everyone));
  ::LocalFree(everyone);
  const std::wstring before = AccessOf(dir_.Path("VXPWD.ASC"));
  auto writer = files.ReplacePrivateText("VXPWD.ASC");
  ASSERT_TRUE(writer);
  ASSERT_TRUE(writer->WriteLine("new"));
  ASSERT_TRUE(writer->Close());
  EXPECT_EQ(AccessOf(dir_.Path("VXPWD.ASC")), before);
  EXPECT_NE(before.find(L";;;WD)"), std::wstring::npos) << WideToUtf8(before);
}

// A look that finds the old menu, which another node's run, starting,
// removes before the replacement comes to it: the attributes of a file
// for the name "GONE.MNU", which the disk does not hold.
BOOL WINAPI LookFindsGoneMenu(LPCWSTR path, GET_FILEEX_INFO_LEVELS level,
                              LPVOID info) {
  const std::wstring name(path);
  if (name.size() >= 8 && name.substr(name.size() - 8) == L"GONE.MNU") {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    data.dwFileAttributes = FILE_ATTRIBUTE_NORMAL;
    *static_cast<WIN32_FILE_ATTRIBUTE_DATA*>(info) = data;
    return TRUE;
  }
  return ::GetFileAttributesExW(path, level, info);
}

// The old file gone between the look and the replacement is no failure:
// the menu is made as a new one, private from its first byte, and nothing
// is left beside it.
TEST_F(WindowsFilesTest, AFileRemovedWhileItIsReplacedIsMadeNew) {
  LookupCalls calls;
  calls.get_attributes = LookFindsGoneMenu;
  const HostFileSystem files(env_, dir_.path(), calls);
  auto writer = files.ReplacePrivateText("GONE.MNU");
  ASSERT_TRUE(writer) << writer.failure().reason;
  ASSERT_TRUE(writer->WriteLine("menu"));
  const Status closed = writer->Close();
  ASSERT_TRUE(closed) << closed.failure().reason;
  EXPECT_EQ(dir_.Read("GONE.MNU"), "menu\r\n");
  const std::wstring made = AccessOf(dir_.Path("GONE.MNU"));
  EXPECT_NE(made.find(L"(A;;FA;;;SY)"), std::wstring::npos) << WideToUtf8(made);
  EXPECT_EQ(std::count(made.begin(), made.end(), L'('), 2) << WideToUtf8(made);
  EXPECT_EQ(dir_.List(), (std::vector<std::string>{"GONE.MNU", "VXPWD.ASC"}));
}

// The shared log's lock is on one byte past any end: while one node holds
// it, another waits for the lock but can still read and write the log's
// bytes (a Windows lock keeps everyone else from the bytes it covers).
TEST_F(WindowsFilesTest, TheLockCoversNoByteOfTheFile) {
  const HostFileSystem files(env_, dir_.path());
  auto holder = files.OpenForWriting("VEXO.LOG", WriteMode::Append);
  ASSERT_TRUE(holder);
  ASSERT_TRUE((*holder)->Write("first\r\n"));
  ASSERT_TRUE((*holder)->Lock(std::chrono::milliseconds(0)));
  auto other = files.OpenForWriting("VEXO.LOG", WriteMode::Append);
  ASSERT_TRUE(other);
  EXPECT_FALSE((*other)->Lock(std::chrono::milliseconds(20)));
  ASSERT_TRUE((*other)->Write("second\r\n"));
  auto reader = files.OpenForReading("VEXO.LOG");
  ASSERT_TRUE(reader);
  char bytes[32];
  auto n = (*reader)->ReadAt(0, bytes, sizeof bytes);
  ASSERT_TRUE(n);
  EXPECT_EQ(std::string_view(bytes, *n), "first\r\nsecond\r\n");
  (*holder)->Unlock();
  EXPECT_TRUE((*other)->Lock(std::chrono::milliseconds(0)));
}

// A process of the test's own, that runs until it is let go of.
class Child {
 public:
  Child() {
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    ::CreatePipe(&read_, &write_, &inherit, 0);
    ::SetHandleInformation(write_, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOW start{};
    start.cb = sizeof start;
    start.dwFlags = STARTF_USESTDHANDLES;
    start.hStdInput = read_;
    std::wstring command = L"cmd.exe /c more";
    ::CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE,
                     CREATE_NO_WINDOW, nullptr, nullptr, &start, &process_);
    ::CloseHandle(read_);
  }
  ~Child() {
    End();
    ::CloseHandle(process_.hProcess);
    ::CloseHandle(process_.hThread);
  }
  DWORD id() const { return process_.dwProcessId; }
  void End() {
    if (write_ == nullptr) return;
    ::CloseHandle(write_);
    write_ = nullptr;
    ::WaitForSingleObject(process_.hProcess, 10000);
  }

 private:
  HANDLE read_ = nullptr, write_ = nullptr;
  PROCESS_INFORMATION process_{};
};

// Each failure carries the DOS text of the report and, for the sysop's
// line on standard error, the name, the host path it came to and why, in
// Windows's own words.
TEST_F(WindowsFilesTest, FailuresCarryTheDosTextsAndTheirCause) {
  dir_.Write("file", "x");
  env_.Set("VEXO_DRIVE_C", dir_.path());
  const HostFileSystem files(env_, dir_.path());
  const std::string no_path = HostWords(ERROR_PATH_NOT_FOUND);
  support::ExpectOpenTextFailures(
      files,
      {
          {"MISSING.TXT", "File not found", dir_.Path("MISSING.TXT"),
           HostWords(ERROR_FILE_NOT_FOUND)},
          {"C:\\NODIR\\FILE.TXT", "Path not found", dir_.Path("NODIR/FILE.TXT"),
           no_path},
          {"FILE\\INSIDE", "Path not found", dir_.Path("file/INSIDE"), no_path},
          {"BAD?NAME.TXT", "Bad file name", "", "not a name DOS allows"},
          {"", "Bad file name", "", "no name"},
          {".", "Path/File access error", dir_.path(),
           "a directory, not a file"},
      });
}

// A replacement's temporary file left by a process that no longer runs is
// removed; one of a process that still runs (another node writing the same
// file) stays.
TEST_F(WindowsFilesTest, TemporaryFilesOfProcessesGoneAreRemoved) {
  Child gone, running;
  gone.End();
  const std::string of_gone = "VXPWD.ASC.tmp" + std::to_string(gone.id());
  const std::string of_running = "VXPWD.ASC.tmp" + std::to_string(running.id());
  dir_.Write(of_gone, "half");
  dir_.Write(of_running, "half");
  const HostFileSystem files(env_, dir_.path());
  ASSERT_TRUE(files.WriteRecord("VXPWD.ASC", "new"));
  EXPECT_EQ(dir_.List(), (std::vector<std::string>{"VXPWD.ASC", of_running}));
}

}  // namespace
}  // namespace vexo
