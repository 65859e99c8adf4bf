// The board's side of three calls played in a real DOSBox-X (dosbox-x in
// the folder named by VEXO_EMULATORS, else the sysop's own on the PATH),
// with the shipped logon batch and settings. A DOS batch copies each
// caller's drop file, runs the logon batch, and looks at the menu through
// DOS as the board would find it.
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "gtest/gtest.h"
#include "support/log_socket.h"
#include "support/process.h"
#include "support/temp_dir.h"

namespace vexo {
namespace {

namespace fs = std::filesystem;

// The whole run takes well under a second; a hung emulator is killed.
constexpr auto kEmulatorTimeLimit = std::chrono::seconds(60);

// dosbox-x in the folder VEXO_EMULATORS names, else the first on the PATH;
// empty when neither has one, and then `looked` says where it looked.
std::string FindEmulator(std::string& looked) {
  const auto runnable = [](const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
           access(path.c_str(), X_OK) == 0;
  };
  const char* dir = std::getenv("VEXO_EMULATORS");
  if (dir != nullptr && *dir != '\0') {
    const std::string path = std::string(dir) + "/dosbox-x";
    if (runnable(path)) return path;
    looked = "none at " + path + " (VEXO_EMULATORS)";
  } else {
    looked = "VEXO_EMULATORS is not set";
  }
  const char* path_env = std::getenv("PATH");
  const std::string path_dirs = path_env != nullptr ? path_env : "";
  for (std::size_t start = 0; start <= path_dirs.size();) {
    std::size_t end = path_dirs.find(':', start);
    if (end == std::string::npos) end = path_dirs.size();
    // An empty entry of the PATH is the current directory; the emulator
    // starts in another.
    const std::string entry = path_dirs.substr(start, end - start);
    const std::string path = (entry.empty() ? "." : entry) + "/dosbox-x";
    if (runnable(path)) return fs::absolute(path).string();
    start = end + 1;
  }
  looked += ", and none named dosbox-x on the PATH";
  return "";
}

// The lines of `ldd` that name a library the loader cannot find.
std::string MissingLibraries(const std::string& program) {
  std::string missing;
  FILE* ldd = popen(("ldd '" + program + "' 2>&1").c_str(), "r");
  if (ldd == nullptr) return "ldd did not run";
  char line[512];
  while (fgets(line, sizeof line, ldd) != nullptr) {
    if (std::string_view(line).find("not found") != std::string_view::npos)
      missing += line;
  }
  pclose(ldd);
  return missing;
}

// Runs `argv` in `cwd` with exactly `env`, output to the file `out`; kills
// it (and whatever it started) when it outlives the limit. The exit
// status, or -1 when it was killed.
int RunBounded(const std::vector<std::string>& argv, const std::string& cwd,
               const std::vector<std::string>& env, const std::string& out) {
  std::vector<std::string> args = argv, vars = env;
  std::vector<char*> argp, envp;
  for (auto& a : args) argp.push_back(a.data());
  for (auto& v : vars) envp.push_back(v.data());
  argp.push_back(nullptr);
  envp.push_back(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    setpgid(0, 0);
    if (freopen("/dev/null", "r", stdin) == nullptr ||
        freopen(out.c_str(), "w", stdout) == nullptr || dup2(1, 2) < 0 ||
        chdir(cwd.c_str()) != 0)
      _exit(126);
    execve(argp[0], argp.data(), envp.data());
    _exit(127);
  }
  const auto deadline = std::chrono::steady_clock::now() + kEmulatorTimeLimit;
  int status = 0;
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(-pid, SIGKILL);
      waitpid(pid, &status, 0);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// `text` with each LF made CR LF, as DOS reads a batch.
std::string Dos(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

// What the board's side shows for each call: the menu the logon batch
// left (copied by DOS), or the marker that DOS found none.
TEST(DosboxX, ThreeCallsAsTheBoardSeesThemThroughDos) {
  std::string looked;
  const std::string emulator = FindEmulator(looked);
  if (emulator.empty()) GTEST_SKIP() << "no DOSBox-X: " << looked;
  if (const std::string missing = MissingLibraries(emulator); !missing.empty())
    GTEST_SKIP() << "DOSBox-X at " << emulator << " lacks libraries:\n"
                 << missing;

  support::TempDir t;
  const std::string source = support::SourceDir();
  fs::copy(source + "/examples/board", t.Path("c"),
           fs::copy_options::recursive);
  fs::copy_file(source + "/contrib/dosbox-x/VEXOLOGN.BAT",
                t.Path("c/RG/VEXO/VEXOLOGN.BAT"),
                fs::copy_options::overwrite_existing);
  // The launch script's PATH finds vexo and the wrapper.
  t.MakeDir("bin");
  fs::create_symlink(support::VexoBinary(), t.Path("bin/vexo"));
  fs::copy_file(source + "/contrib/dosemu2/vexo-logon",
                t.Path("bin/vexo-logon"));
  const std::map<std::string, std::string> host_env = {
      {"VEXO_DRIVE_C", t.Path("c")}};
  ASSERT_EQ(support::RunProcess({support::VexoBinary(), "/INIT"},
                                t.Path("c/RG/VEXO/NODE1"), host_env)
                .exit_status,
            0);

  // The callers' drop files, from the example's own: its caller, whose
  // numbers agree; one who gave the board another number; and another
  // package's file under the name, whose node number is no number.
  std::vector<std::string> door =
      support::SplitCrLf(t.Read("c/RG/NODE1/DOOR.SYS"));
  ASSERT_GE(door.size(), 12u);
  const auto drop_file = [&](std::size_t index, const std::string& value) {
    std::vector<std::string> lines = door;
    lines[index] = value;
    std::string bytes;
    for (const auto& line : lines) bytes += line + "\r\n";
    return bytes;
  };
  t.Write("c/CALLS/AGREE.SYS", t.Read("c/RG/NODE1/DOOR.SYS"));
  t.Write("c/CALLS/DIFFER.SYS", drop_file(11, "604 555-9876"));
  t.Write("c/CALLS/STOP.SYS", drop_file(3, "JOHN SMITH"));
  t.Write("c/CALLS/NOMENU.TXT", "no menu\r\n");
  t.MakeDir("c/SEEN");
  std::string batch = "@ECHO OFF\n";
  for (const char* call : {"AGREE", "DIFFER", "STOP"}) {
    const std::string c = call;
    batch += "COPY C:\\CALLS\\" + c + ".SYS C:\\RG\\NODE1\\DOOR.SYS\n" +
             "CALL C:\\RG\\VEXO\\VEXOLOGN.BAT 1\n" +
             "IF EXIST C:\\RG\\MENUS\\TARNWEB1.MNU COPY "
             "C:\\RG\\MENUS\\TARNWEB1.MNU C:\\SEEN\\" +
             c + ".MNU\n" +
             // Not ECHO with a redirection: DOSBox-X opens the file even
             // when the condition is false.
             "IF NOT EXIST C:\\RG\\MENUS\\TARNWEB1.MNU COPY "
             "C:\\CALLS\\NOMENU.TXT C:\\SEEN\\" +
             c + ".NOT\n";
  }
  t.Write("c/BOARD.BAT", Dos(batch));
  t.Write("board.conf", "[sdl]\noutput=surface\n[autoexec]\nmount c \"" +
                            t.Path("c") + "\"\nc:\ncall BOARD.BAT\nexit\n");

  support::LogSocket system_log(t.Path("log"));
  const int status = RunBounded(
      {emulator, "-conf", source + "/contrib/dosbox-x/dosbox-x.conf", "-conf",
       t.Path("board.conf"), "-nopromptfolder", "-fastlaunch"},
      t.path(),
      {"PATH=" + t.Path("bin") + ":/usr/bin:/bin", "HOME=" + t.path(),
       "VEXO_DRIVE_C=" + t.Path("c"), "VEXO_SYSTEM_LOG=" + system_log.path(),
       "SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"},
      t.Path("dosbox.out"));
  const std::string out = t.Read("dosbox.out");
  ASSERT_EQ(status, 0) << "DOSBox-X killed or failed:\n" << out;

  EXPECT_EQ(t.List("c/SEEN"),
            (std::vector<std::string>{"AGREE.MNU", "DIFFER.MNU", "STOP.NOT"}))
      << out;
  // Validated: the menu shows the password file. Numbers that differ: the
  // call is ended, no password shown.
  const std::string agree = t.Read("c/SEEN/AGREE.MNU");
  const std::string differ = t.Read("c/SEEN/DIFFER.MNU");
  EXPECT_NE(agree.find("\r\n-F\r\nVXPWD.ASC\r\n"), std::string::npos) << agree;
  EXPECT_NE(differ.find("\r\nTerminating call...\r\nH\r\n"), std::string::npos)
      << differ;
  EXPECT_EQ(differ.find("VXPWD.ASC"), std::string::npos) << differ;
  // The run that stopped: its report reached DOSBox-X's own output, and
  // the system log has why, after a line for each of the two calls before.
  EXPECT_NE(out.find(" in line 0 of module VEXO     at address 0032:"),
            std::string::npos)
      << out;
  const std::vector<std::string> logged = system_log.Take();
  ASSERT_EQ(logged.size(), 4u) << out;
  const char* const calls[] = {
      "node 1: JOHN SMITH, caller ID 604-555-1234, door 604-555-1234: "
      "validated",
      "node 1: JOHN SMITH, caller ID 604-555-1234, door 604-555-9876: call "
      "ended"};
  for (std::size_t i = 0; i < std::size(calls); ++i) {
    const support::SyslogMessage call = support::ParseSyslog(logged[i]);
    EXPECT_EQ(call.priority, 8 + 6) << logged[i];  // user, info
    EXPECT_EQ(call.text, calls[i]);
  }
  EXPECT_NE(support::ParseSyslog(logged[2]).text.find(
                "the node number of a GAP drop file, is \"JOHN SMITH\""),
            std::string::npos)
      << logged[2];
}

}  // namespace
}  // namespace vexo
