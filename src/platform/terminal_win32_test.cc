#include "platform/terminal_win32.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/console_keys.h"
#include "platform/console_modes.h"
#include "support/pseudo_console_win32.h"

namespace vexo {
namespace {

// The numbers of the host-neutral units are the Windows headers' own.
static_assert(console::kVkBack == VK_BACK);
static_assert(console::kVkClear == VK_CLEAR);
static_assert(console::kVkReturn == VK_RETURN);
static_assert(console::kVkShift == VK_SHIFT);
static_assert(console::kVkMenu == VK_MENU);
static_assert(console::kVkEscape == VK_ESCAPE);
static_assert(console::kVkPrior == VK_PRIOR);
static_assert(console::kVkNext == VK_NEXT);
static_assert(console::kVkEnd == VK_END);
static_assert(console::kVkHome == VK_HOME);
static_assert(console::kVkLeft == VK_LEFT);
static_assert(console::kVkUp == VK_UP);
static_assert(console::kVkRight == VK_RIGHT);
static_assert(console::kVkDown == VK_DOWN);
static_assert(console::kVkInsert == VK_INSERT);
static_assert(console::kVkDelete == VK_DELETE);
static_assert(console::kVkNumpad0 == VK_NUMPAD0);
static_assert(console::kVkNumpad9 == VK_NUMPAD9);
static_assert(console::kVkF1 == VK_F1);
static_assert(console::kVkF24 == VK_F24);
static_assert(console::kRightAltPressed == RIGHT_ALT_PRESSED);
static_assert(console::kLeftAltPressed == LEFT_ALT_PRESSED);
static_assert(console::kRightCtrlPressed == RIGHT_CTRL_PRESSED);
static_assert(console::kLeftCtrlPressed == LEFT_CTRL_PRESSED);
static_assert(console::kShiftPressed == SHIFT_PRESSED);
static_assert(console::kEnhancedKey == ENHANCED_KEY);
static_assert(console::kProcessedInput == ENABLE_PROCESSED_INPUT);
static_assert(console::kLineInput == ENABLE_LINE_INPUT);
static_assert(console::kEchoInput == ENABLE_ECHO_INPUT);
static_assert(console::kWindowInput == ENABLE_WINDOW_INPUT);
static_assert(console::kMouseInput == ENABLE_MOUSE_INPUT);
static_assert(console::kVirtualTerminalInput == ENABLE_VIRTUAL_TERMINAL_INPUT);
static_assert(console::kProcessedOutput == ENABLE_PROCESSED_OUTPUT);
static_assert(console::kWrapAtEolOutput == ENABLE_WRAP_AT_EOL_OUTPUT);
static_assert(console::kVirtualTerminalProcessing ==
              ENABLE_VIRTUAL_TERMINAL_PROCESSING);
static_assert(console::kDisableNewlineAutoReturn ==
              DISABLE_NEWLINE_AUTO_RETURN);
static_assert(console::kUtf8CodePage == CP_UTF8);

using namespace std::chrono_literals;

std::string Name(const std::optional<Key>& key) {
  if (!key) return "none";
  std::ostringstream name;
  name << *key;
  return name.str();
}

// ---------------------------------------------------------------------
// The program in a console of its own: this test binary, started again
// with VEXO_CONSOLE_CHILD set, plays it before any test runs, and tells
// what it saw in the file VEXO_CONSOLE_LOG names, a line at a time:
//   "found I O C" and "set I O C", the console's input mode, output mode
//     and output code page before and while its terminal is open;
//   "key NAME" for each key until "q" ("keys");
//   "after I O C" once the terminal has closed; then it ends with status 3.
// "wait" reads keys until the process is ended; "abort" aborts, "exit"
// calls exit(5), "fault"
// writes where no memory is once the terminal is set, and tells "met again"
// from the fault handler that stood before the terminal's. "witness" stays in
// the console through a Ctrl-C, which it takes for itself: it tells "ready",
// presses Ctrl-C for the console once the file named as its log with
// ".press" added appears (Wine ends the programs of a pseudo console
// without their handlers when Ctrl-C is typed into it, but not when it is
// sent), and once ".look" appears tells
// "now I O C", the console as a program ended in it has left it, and ends.

constexpr int kChildEnd = 3;

std::string ModesOf(HANDLE input, HANDLE output) {
  DWORD in = 0, out = 0;
  GetConsoleMode(input, &in);
  GetConsoleMode(output, &out);
  return std::to_string(in) + " " + std::to_string(out) + " " +
         std::to_string(GetConsoleOutputCP());
}

HANDLE OpenConsole(const wchar_t* name) {
  return CreateFileW(name, GENERIC_READ | GENERIC_WRITE,
                     FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                     0, nullptr);
}

void PlayTheProgram(const std::string& role, const std::string& log_name) {
  std::ofstream log(log_name, std::ios::app);
  auto say = [&log](const std::string& line) { log << line << std::endl; };
  const HANDLE input = OpenConsole(L"CONIN$");
  const HANDLE output = OpenConsole(L"CONOUT$");
  if (role == "witness") {
    SetConsoleCtrlHandler([](DWORD) -> BOOL { return TRUE; }, TRUE);
    auto await_file = [&log_name](const char* suffix) {
      while (GetFileAttributesA((log_name + suffix).c_str()) ==
             INVALID_FILE_ATTRIBUTES) {
        Sleep(20);
      }
    };
    say("ready");
    await_file(".press");
    GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0);
    await_file(".look");
    say("now " + ModesOf(input, output));
    ExitProcess(kChildEnd);
  }
  say("found " + ModesOf(input, output));
  if (role == "fault") {
    // What meets a fault before the terminal's handler is there, as a
    // debugger or the C runtime would: it is met again after the restore,
    // and ends the process with the fault's own status.
    static std::ofstream* told = &log;
    SetUnhandledExceptionFilter([](EXCEPTION_POINTERS*) -> LONG {
      *told << "met again" << std::endl;
      return EXCEPTION_EXECUTE_HANDLER;
    });
  }
  {
    Terminal terminal(InputMode::kRaw, TerminalStreams{input, output});
    terminal.SetRestoreSequence("\x1b[0m\x1b[?25h");
    say("set " + ModesOf(input, output));
    if (role == "abort") std::abort();
    if (role == "exit") std::exit(5);
    if (role == "fault") {
      volatile int* volatile nowhere = nullptr;
      *nowhere = 1;
    }
    for (;;) {
      const std::optional<Key> key = terminal.ReadKey(-1);
      if (!key || (role == "keys" && *key == 'q')) break;
      say("key " + Name(key));
    }
  }
  say("after " + ModesOf(input, output));
  ExitProcess(kChildEnd);
}

const bool kPlayed = [] {
  const char* role = std::getenv("VEXO_CONSOLE_CHILD");
  const char* log = std::getenv("VEXO_CONSOLE_LOG");
  if (role != nullptr && log != nullptr) PlayTheProgram(role, log);
  return false;
}();

using support::PseudoConsole;

// This binary in `console`, playing `role` and telling `log`.
HANDLE StartAs(PseudoConsole& console, const std::string& role,
               const std::string& log) {
  return console.Start(
      "\"" + support::ThisProgram() + "\"", L"",
      {{"VEXO_CONSOLE_CHILD", role}, {"VEXO_CONSOLE_LOG", log}});
}

class ConsoleLog {
 public:
  ConsoleLog() {
    char dir[MAX_PATH];
    GetTempPathA(MAX_PATH, dir);
    char name[MAX_PATH];
    GetTempFileNameA(dir, "vxc", 0, name);
    name_ = name;
  }
  ~ConsoleLog() {
    DeleteFileA(name_.c_str());
    for (const std::string& touched : touched_) DeleteFileA(touched.c_str());
  }
  const std::string& name() const { return name_; }

  // A file beside the log, for the program to see.
  void Touch(const std::string& suffix) {
    touched_.push_back(name_ + suffix);
    std::ofstream(touched_.back()).put('\n');
  }

  std::vector<std::string> Lines() const {
    std::ifstream in(name_);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  // The first line that starts with `word`, once the program has told it.
  std::string Await(const std::string& word) const {
    const auto until = std::chrono::steady_clock::now() + 20s;
    while (std::chrono::steady_clock::now() < until) {
      for (const std::string& line : Lines()) {
        if (line == word) return "";
        if (line.rfind(word + " ", 0) == 0) return line.substr(word.size() + 1);
      }
      std::this_thread::sleep_for(20ms);
    }
    return "(never told)";
  }
  std::vector<std::string> Keys() const {
    std::vector<std::string> keys;
    for (const std::string& line : Lines()) {
      if (line.rfind("key ", 0) == 0) keys.push_back(line.substr(4));
    }
    return keys;
  }

 private:
  std::string name_;
  std::vector<std::string> touched_;
};

std::vector<DWORD> Numbers(const std::string& modes) {
  std::istringstream in(modes);
  std::vector<DWORD> numbers;
  for (DWORD n = 0; in >> n;) numbers.push_back(n);
  return numbers;
}

bool UnderWine() {
  const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  return ntdll != nullptr &&
         GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

DWORD Ended(HANDLE process) { return support::ExitStatusOf(process); }

TEST(WindowsTerminal, KeysTypedAtTheConsoleAreTheProgramsKeys) {
  PseudoConsole console;
  ASSERT_TRUE(console.ok());
  ConsoleLog log;
  const HANDLE program = StartAs(console, "keys", log.name());
  ASSERT_NE(program, nullptr);
  const std::string found = log.Await("found");
  const std::vector<DWORD> set = Numbers(log.Await("set"));
  ASSERT_EQ(set.size(), 3u);
  // Keys one by one as records, Ctrl-C still the console's, size changes
  // as input; VT sequences shown, a line feed only a line feed.
  EXPECT_EQ(set[0] & (ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT), 0u);
  EXPECT_EQ(set[0] & (ENABLE_PROCESSED_INPUT | ENABLE_WINDOW_INPUT),
            DWORD{ENABLE_PROCESSED_INPUT | ENABLE_WINDOW_INPUT});
  EXPECT_EQ(
      set[1] &
          (ENABLE_VIRTUAL_TERMINAL_PROCESSING | DISABLE_NEWLINE_AUTO_RETURN),
      DWORD{ENABLE_VIRTUAL_TERMINAL_PROCESSING | DISABLE_NEWLINE_AUTO_RETURN});

  for (std::string_view typed : {"\x1b", "\x1b[A", "\x1b[B", "\x1b[C", "\x1b[D",
                                 "\x1bOP", "\x7f", "\r", "y", " ", "\x0c"}) {
    console.Type(typed);
  }
  console.Resize(100, 30);
  console.Type("q");
  EXPECT_EQ(Ended(program), DWORD{kChildEnd});
  std::vector<std::string> expected = {"Esc",  "Up",    "Down",      "Right",
                                       "Left", "Other", "Backspace", "Enter",
                                       "'y'",  "Space", "Redraw",    "Redraw"};
  // Wine's pseudo console tells no size change: the record's key is shown
  // by ConsoleKeys' own test.
  if (UnderWine()) expected.pop_back();
  EXPECT_EQ(log.Keys(), expected);
  EXPECT_EQ(log.Await("after"), found);
}

// However the program ends, the console is left as it found it.
TEST(WindowsTerminal, EachWayOfEndingPutsTheConsoleBack) {
  const struct {
    const char* role;
    bool ctrl_c;
    std::vector<DWORD> statuses;  // Windows's, then Wine's where it differs
  } cases[] = {
      // The console's own ending, never the program's.
      {"wait", true, {STATUS_CONTROL_C_EXIT, 0}},
      {"abort", false, {3}},
      {"exit", false, {5}},
      {"fault", false, {STATUS_ACCESS_VIOLATION}},
  };
  for (const auto& c : cases) {
    PseudoConsole console;
    ASSERT_TRUE(console.ok());
    ConsoleLog seen;
    const HANDLE witness = StartAs(console, "witness", seen.name());
    ASSERT_NE(witness, nullptr);
    ASSERT_EQ(seen.Await("ready"), "") << c.role;
    ConsoleLog log;
    const HANDLE program = StartAs(console, c.role, log.name());
    ASSERT_NE(program, nullptr);
    const std::string found = log.Await("found");
    ASSERT_NE(log.Await("set"), found) << c.role;

    if (c.ctrl_c) seen.Touch(".press");
    const DWORD status = Ended(program);
    EXPECT_NE(std::find(c.statuses.begin(), c.statuses.end(), status),
              c.statuses.end())
        << c.role << ": status " << status;
    for (const std::string& line : log.Lines()) {
      EXPECT_NE(line.rfind("after ", 0), 0u) << c.role << " ended itself";
    }
    if (std::string_view(c.role) == "fault") {
      EXPECT_EQ(log.Await("met"), "again");
    }
    if (!c.ctrl_c) seen.Touch(".press");
    seen.Touch(".look");
    EXPECT_EQ(seen.Await("now"), found) << c.role;
    EXPECT_EQ(Ended(witness), DWORD{kChildEnd}) << c.role;
  }
}

// ---------------------------------------------------------------------
// Keys from a pipe: the board may start the program with one as its
// keyboard.

struct Pipe {
  HANDLE read = nullptr, write = nullptr;
  Pipe() { CreatePipe(&read, &write, nullptr, 0); }
  ~Pipe() {
    if (read) CloseHandle(read);
    if (write) CloseHandle(write);
  }
  void Write(std::string_view bytes) {
    DWORD written = 0;
    WriteFile(write, bytes.data(), static_cast<DWORD>(bytes.size()), &written,
              nullptr);
  }
  void CloseWrite() {
    CloseHandle(write);
    write = nullptr;
  }
};

TEST(WindowsTerminal, KeysFromAPipeAndItsEnd) {
  Pipe pipe;
  pipe.Write("y\x1b[A\r\x1b");
  pipe.CloseWrite();
  Terminal terminal(InputMode::kCooked,
                    TerminalStreams{pipe.read, INVALID_HANDLE_VALUE});
  std::vector<std::string> keys;
  for (int i = 0; i < 5; ++i) keys.push_back(Name(terminal.ReadKey(-1)));
  EXPECT_EQ(keys,
            (std::vector<std::string>{"'y'", "Up", "Enter", "Esc", "none"}));
  EXPECT_TRUE(terminal.input_closed());
}

// Output to a pipe or a file shows escape sequences as text: the program
// writes it plain lines.
TEST(WindowsTerminal, OutputThatIsNoConsoleShowsNoEscapeSequences) {
  Pipe pipe;
  Terminal terminal(InputMode::kCooked, TerminalStreams{pipe.read, pipe.write});
  EXPECT_FALSE(terminal.ShowsEscapeSequences());
}

TEST(WindowsTerminal, AnOpenPipeGivesEachKeyAsItComes) {
  Pipe pipe;
  Terminal terminal(InputMode::kRaw,
                    TerminalStreams{pipe.read, INVALID_HANDLE_VALUE});
  EXPECT_EQ(Name(terminal.ReadKey(0)), "none");
  EXPECT_EQ(Name(terminal.ReadKey(30)), "none");
  EXPECT_FALSE(terminal.input_closed());
  pipe.Write("\x1b");  // a lone ESC: Esc once the pause has shown it
  EXPECT_EQ(Name(terminal.ReadKey(-1)), "Esc");
  pipe.Write("\x1b[");  // a sequence begun is never cut
  EXPECT_EQ(Name(terminal.ReadKey(300)), "none");
  pipe.Write("B");
  EXPECT_EQ(Name(terminal.ReadKey(-1)), "Down");
  pipe.CloseWrite();
  EXPECT_EQ(Name(terminal.ReadKey(-1)), "none");
  EXPECT_TRUE(terminal.input_closed());
}

}  // namespace
}  // namespace vexo
