#include "platform/process.h"

#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <cstdlib>

#include "platform/file_win32.h"

namespace vexo {
namespace {

constexpr DWORD kStandardHandles[] = {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE,
                                      STD_ERROR_HANDLE};

bool Missing(HANDLE handle) {
  return handle == nullptr || handle == INVALID_HANDLE_VALUE;
}

}  // namespace

void PrepareProcess() {
  // A failure is the program's to report: Windows shows no box that waits
  // for a click on a node nobody watches (a drive not ready, a crash).
  ::SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX |
                 SEM_NOOPENFILEERRORBOX);
  for (int fd = 0; fd <= 2; ++fd) {
    const DWORD which = kStandardHandles[fd];
    if (Missing(::GetStdHandle(which))) {
      // A stream the program was started without is the null device, so
      // that the screen's bytes go nowhere and no key is read from a file.
      const HANDLE null = ::CreateFileW(
          L"NUL", fd == 0 ? GENERIC_READ : GENERIC_WRITE, kShareAll, nullptr,
          OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
      if (!Missing(null)) ::SetStdHandle(which, null);
    }
    if (_get_osfhandle(fd) == -1) {
      const int null_fd = _open("NUL", fd == 0 ? _O_RDONLY : _O_WRONLY);
      if (null_fd >= 0 && null_fd != fd) {
        _dup2(null_fd, fd);
        _close(null_fd);
      }
    }
    // Every byte as it is: the C runtime's text mode would turn LF into
    // CR LF and stop reading at a byte 26.
    _setmode(fd, _O_BINARY);
  }
}

}  // namespace vexo
