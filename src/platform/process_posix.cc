#include "platform/process.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/signals_posix.h"

namespace vexo {

void PrepareProcess() {
  // In order, so that open(2), which takes the lowest free descriptor,
  // fills the closed one itself.
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    const int null_fd =
        open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
    if (null_fd >= 0 && null_fd != fd) {
      dup2(null_fd, fd);
      close(null_fd);
    }
  }
  IgnoreWriteSignals();
}

}  // namespace vexo
