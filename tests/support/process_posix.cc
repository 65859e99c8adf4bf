#include "support/process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <stdexcept>

namespace vexo::support {

ProcessResult RunProcess(const std::vector<std::string>& argv,
                         const std::string& cwd,
                         const std::map<std::string, std::string>& env,
                         const ProcessOptions& options) {
  const bool apart = options.stderr_to == Stderr::Apart;
  int pipe_fds[2], err_fds[2] = {-1, -1};
  if (pipe(pipe_fds) != 0) throw std::runtime_error("pipe");
  if (apart && pipe(err_fds) != 0) throw std::runtime_error("pipe");
  int unread[2] = {-1, -1};
  if (options.output_unread) {
    if (pipe(unread) != 0) throw std::runtime_error("pipe");
    close(unread[0]);  // the reader is gone before the program starts
  }
  std::vector<std::string> env_strings;
  if (const char* path = std::getenv("PATH"))
    env_strings.push_back(std::string("PATH=") + path);
  for (const auto& [k, v] : env) env_strings.push_back(k + "=" + v);
  // A test's stops reach no system log of the machine unless it asks.
  if (!env.contains("VEXO_SYSTEM_LOG"))
    env_strings.push_back("VEXO_SYSTEM_LOG=");
  std::vector<char*> envp, args;
  for (auto& s : env_strings) envp.push_back(s.data());
  envp.push_back(nullptr);
  std::vector<std::string> argv_copy = argv;
  for (auto& s : argv_copy) args.push_back(s.data());
  args.push_back(nullptr);

  pid_t pid = fork();
  if (pid == 0) {
    int null_fd = open("/dev/null", O_RDONLY);
    dup2(null_fd, 0);
    dup2(options.output_unread ? unread[1] : pipe_fds[1], 1);
    dup2(apart ? err_fds[1] : pipe_fds[1], 2);
    for (int fd : {null_fd, pipe_fds[0], pipe_fds[1], unread[1], err_fds[0],
                   err_fds[1]}) {
      if (fd > 2) close(fd);
    }
    for (int fd : options.closed) close(fd);
    if (options.file_size_limit >= 0) {
      const rlimit limit{static_cast<rlim_t>(options.file_size_limit),
                         static_cast<rlim_t>(options.file_size_limit)};
      if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(125);
    }
    signal(SIGPIPE, SIG_DFL);
    signal(SIGXFSZ, SIG_DFL);
    if (chdir(cwd.c_str()) != 0) _exit(126);
    execve(args[0], args.data(), envp.data());
    _exit(127);
  }
  close(pipe_fds[1]);
  if (err_fds[1] >= 0) close(err_fds[1]);
  if (unread[1] >= 0) close(unread[1]);
  ProcessResult result;
  result.pid = pid;
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + options.time_limit;
  // Both pipes at once, so that neither fills up while the other is read.
  pollfd fds[2] = {{pipe_fds[0], POLLIN, 0}, {err_fds[0], POLLIN, 0}};
  std::string* into[2] = {&result.out, &result.err};
  int open_pipes = err_fds[0] >= 0 ? 2 : 1;
  char buffer[4096];
  while (open_pipes > 0) {
    int wait_ms = -1;
    if (options.time_limit.count() > 0) {
      const auto left =
          std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
      if (left.count() <= 0) {
        // A program that holds its pipes past the limit: stop it, and read
        // on to the end the kill brings.
        if (!result.timed_out) kill(pid, SIGKILL);
        result.timed_out = true;
      } else {
        wait_ms = static_cast<int>(left.count());
      }
    }
    if (poll(fds, 2, wait_ms) < 0) continue;
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n > 0) {
        into[i]->append(buffer, n);
      } else {
        close(fds[i].fd);
        fds[i].fd = -1;
        --open_pipes;
      }
    }
  }
  int status = 0;
  waitpid(pid, &status, 0);
  if (WIFEXITED(status)) result.exit_status = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
  return result;
}

std::map<std::string, std::string> FakeClockEnv(long long unix_time) {
  const char* lib = std::getenv("VEXO_FAKE_CLOCK");
  if (lib == nullptr) throw std::runtime_error("VEXO_FAKE_CLOCK is not set");
  return {{"LD_PRELOAD", lib},
          {"VEXO_FAKE_TIME", std::to_string(unix_time)},
          {"TZ", "UTC0"},
          // A sanitized build checks that its runtime loads first.
          {"ASAN_OPTIONS", "verify_asan_link_order=0"}};
}

}  // namespace vexo::support
