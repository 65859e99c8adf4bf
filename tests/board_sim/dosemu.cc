#include "board_sim/dosemu.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>

#include "gtest/gtest.h"

namespace vexo::board_sim {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kKeyPrompt = "Hit any key to return to system";

std::string Upper(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

bool Executable(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
         access(path.c_str(), X_OK) == 0;
}

// dosemu2's findprog(): a name with a '/' is taken as it stands, any other
// is looked up in each PATH directory in turn (an empty entry is "."), with
// the directory's trailing slashes removed and no link resolved.
std::string FindProgram(const std::string& name, const std::string& path) {
  if (name.find('/') != std::string::npos)
    return Executable(name) ? name : std::string();
  std::stringstream dirs(path);
  std::string dir;
  while (std::getline(dirs, dir, ':')) {
    if (dir.empty()) dir = ".";
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    std::string candidate = dir + "/" + name;
    if (Executable(candidate)) return candidate;
  }
  return {};
}

// dosemu2's test of $_unix_exec: the first place where the path occurs in
// the list must be a whole blank-separated word.
bool Allowed(const std::string& list, const std::string& path) {
  const std::size_t at = list.find(path);
  if (at == std::string::npos) return false;
  const std::size_t end = at + path.size();
  return (at == 0 || list[at - 1] == ' ') &&
         (end == list.size() || list[end] == ' ');
}

// The words of a command tail, split at blanks (a quoted word keeps its
// blanks), as dosemu2's builtins take them.
std::vector<std::string> Words(const std::string& tail) {
  std::vector<std::string> words;
  std::string word;
  bool in_word = false;
  char quote = 0;
  for (char c : tail) {
    if (quote != 0) {
      if (c == quote)
        quote = 0;
      else
        word += c;
    } else if (c == '"' || c == '\'') {
      quote = c;
      in_word = true;
    } else if (c == ' ' || c == '\t') {
      if (in_word) words.push_back(word);
      word.clear();
      in_word = false;
    } else {
      word += c;
      in_word = true;
    }
  }
  if (in_word) words.push_back(word);
  return words;
}

}  // namespace

Dosemu::Dosemu(std::string drive_c,
               std::map<std::string, std::string> environment,
               std::string current_dir, std::string unix_exec)
    : drive_c_(std::move(drive_c)),
      environment_(std::move(environment)),
      current_dir_(std::move(current_dir)),
      unix_exec_(std::move(unix_exec)) {}

std::string Dosemu::HostPath(const std::string& dos_name) const {
  std::string name = dos_name;
  if (name.size() < 2 || Upper(name.substr(0, 2)) != "C:") return {};
  name.erase(0, 2);
  fs::path host = drive_c_;
  std::string component;
  std::stringstream parts(name);
  while (std::getline(parts, component, '\\')) {
    if (component.empty()) continue;
    std::error_code ec;
    fs::path found;
    for (const auto& entry : fs::directory_iterator(host, ec)) {
      if (Upper(entry.path().filename().string()) == Upper(component)) {
        found = entry.path();
        break;
      }
    }
    if (found.empty()) return {};
    host = found;
  }
  return host.string();
}

std::vector<HostRun> Dosemu::RunBatch(const std::string& batch,
                                      const std::vector<std::string>& args) {
  std::vector<HostRun> runs;
  std::stringstream lines(batch);
  std::string line;
  while (std::getline(lines, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::string expanded;
    for (std::size_t i = 0; i < line.size(); ++i) {
      if (line[i] == '%' && i + 1 < line.size() && line[i + 1] >= '1' &&
          line[i + 1] <= '9') {
        const std::size_t n = static_cast<std::size_t>(line[i + 1] - '1');
        if (n < args.size()) expanded += args[n];
        ++i;
      } else {
        expanded += line[i];
      }
    }
    std::vector<std::string> words = Words(expanded);
    if (!words.empty() && words[0].starts_with('@')) words[0].erase(0, 1);
    if (words.empty() || words[0].empty()) continue;
    const std::string command = Upper(words[0]);
    if (command == "REM" ||
        (command == "ECHO" && words.size() == 2 && Upper(words[1]) == "OFF")) {
      continue;
    }
    if (command == "IF" && words.size() == 5 && Upper(words[1]) == "EXIST" &&
        Upper(words[3]) == "DEL" && Upper(words[2]) == Upper(words[4])) {
      const std::string host = HostPath(words[2]);
      if (!host.empty()) fs::remove(host);
      continue;
    }
    if (command == "UNIX") {
      words.erase(words.begin());
      runs.push_back(Unix(words));
      continue;
    }
    ADD_FAILURE() << "a batch line this DOS does not know: " << line;
  }
  return runs;
}

HostRun Dosemu::Unix(const std::vector<std::string>& words) {
  HostRun run;
  if (words.empty() || words[0].starts_with('-')) {
    ADD_FAILURE() << "unix.com options are not part of the board's set-up";
    return run;
  }
  const auto path_var = environment_.find("PATH");
  const std::string path = FindProgram(
      words[0], path_var == environment_.end() ? "" : path_var->second);
  if (path.empty()) {
    run.console = "unix: " + words[0] + " not found\r\n";
    return run;
  }
  if (!Allowed(unix_exec_, path)) {
    run.console = "unix: execution of " + words[0] +
                  " is not allowed.\r\nAdd " + path +
                  " to $_unix_exec list.\r\n";
    return run;
  }

  std::vector<std::string> env_strings;
  for (const auto& [name, value] : environment_)
    env_strings.push_back(name + "=" + value);
  std::vector<char*> envp, argv;
  for (auto& s : env_strings) envp.push_back(s.data());
  envp.push_back(nullptr);
  std::vector<std::string> argv_strings = words;
  for (auto& s : argv_strings) argv.push_back(s.data());
  argv.push_back(nullptr);

  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) {
    ADD_FAILURE() << "no pseudo-terminal: " << std::strerror(errno);
    return run;
  }
  const std::string slave = ptsname(master);
  const pid_t pid = fork();
  if (pid == 0) {
    // As dosemu2's child: a session of its own whose controlling terminal
    // is the console's pseudo-terminal, on all three standard streams.
    setsid();
    const int tty = open(slave.c_str(), O_RDWR);
    if (tty < 0) _exit(126);
    dup2(tty, 0);
    dup2(tty, 1);
    dup2(tty, 2);
    if (tty > 2) close(tty);
    close(master);
    if (chdir(current_dir_.c_str()) != 0) _exit(126);
    execve(path.c_str(), argv.data(), envp.data());
    _exit(127);
  }
  run.started = true;

  using Clock = std::chrono::steady_clock;
  const auto give_up = Clock::now() + std::chrono::seconds(20);
  auto next_key = Clock::now();
  int status = 0;
  bool ended = false;
  while (true) {
    pollfd p{master, POLLIN, 0};
    if (poll(&p, 1, ended ? 0 : 20) > 0) {
      char buffer[4096];
      const ssize_t n = read(master, buffer, sizeof buffer);
      if (n > 0) {
        run.console.append(buffer, static_cast<std::size_t>(n));
        continue;
      }
      if (ended) break;  // EIO once the program and its children are gone
    } else if (ended) {
      break;
    }
    if (!ended && waitpid(pid, &status, WNOHANG) == pid) ended = true;
    if (!ended && run.console.find(kKeyPrompt) != std::string::npos &&
        Clock::now() >= next_key) {
      // The sysop at the console presses a key; one typed during the
      // program's short pause is dropped, so press again until it ends.
      run.waited_for_key = true;
      const char key = ' ';
      if (write(master, &key, 1) != 1) break;
      next_key = Clock::now() + std::chrono::milliseconds(100);
    }
    if (!ended && Clock::now() > give_up) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      ended = true;
      ADD_FAILURE() << words[0] << " still ran after 20 s; console:\n"
                    << run.console;
    }
  }
  close(master);
  if (WIFEXITED(status)) run.exit_status = WEXITSTATUS(status);
  return run;
}

}  // namespace vexo::board_sim
