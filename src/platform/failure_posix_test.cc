#include <cerrno>

#include "gtest/gtest.h"
#include "platform/file_posix.h"

namespace vexo {
namespace {

TEST(FailureFromErrno, HostErrorsBecomeTheirDosTexts) {
  const struct {
    int error;
    std::string_view description;
  } cases[] = {
      {ENOENT, "File not found"},
      {ENOTDIR, "Path not found"},
      {EMFILE, "Too many files"},
      {ENFILE, "Too many files"},
      {EACCES, "Path/File access error"},
      {EPERM, "Path/File access error"},
      {EROFS, "Path/File access error"},
      {EISDIR, "Path/File access error"},
      {ETXTBSY, "Path/File access error"},
      {EAGAIN, "Permission denied"},
      {EBUSY, "Permission denied"},
      {ENOSPC, "Disk full"},
      {EDQUOT, "Disk full"},
      {EFBIG, "Disk full"},
      {ENAMETOOLONG, "Bad file name"},
      {EINVAL, "Bad file name"},
      {ELOOP, "Bad file name"},
      {ENXIO, "Disk not ready"},
      {ENODEV, "Disk not ready"},
      {ENOMEM, "Out of memory"},
      {EIO, "Device I/O error"},
      {EBADF, "Device I/O error"},  // and every error not named
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FailureFromErrno(c.error).Description(), c.description)
        << "errno " << c.error;
  }
}

// Beside the DOS text, the host's own words for the sysop's line.
TEST(FailureFromErrno, CarriesTheHostsWords) {
  EXPECT_EQ(FailureFromErrno(ENOENT).reason, "No such file or directory");
  EXPECT_EQ(FailureFromErrno(ENOSPC).reason, "No space left on device");
}

}  // namespace
}  // namespace vexo
