#include <string>

#include "gtest/gtest.h"
#include "platform/file_win32.h"

namespace vexo {
namespace {

TEST(FailureFromWin32, HostErrorsBecomeTheirDosTexts) {
  const struct {
    DWORD error;
    std::string_view description;
  } cases[] = {
      {ERROR_FILE_NOT_FOUND, "File not found"},
      {ERROR_PATH_NOT_FOUND, "Path not found"},
      {ERROR_INVALID_DRIVE, "Path not found"},
      {ERROR_BAD_NETPATH, "Path not found"},
      {ERROR_TOO_MANY_OPEN_FILES, "Too many files"},
      {ERROR_ACCESS_DENIED, "Path/File access error"},
      {ERROR_SHARING_VIOLATION, "Path/File access error"},
      {ERROR_LOCK_VIOLATION, "Path/File access error"},
      {ERROR_WRITE_PROTECT, "Path/File access error"},
      {ERROR_FILE_EXISTS, "Path/File access error"},
      {ERROR_BUSY, "Permission denied"},
      {ERROR_DISK_FULL, "Disk full"},
      {ERROR_HANDLE_DISK_FULL, "Disk full"},
      {ERROR_FILE_TOO_LARGE, "Disk full"},
      {ERROR_INVALID_NAME, "Bad file name"},
      {ERROR_FILENAME_EXCED_RANGE, "Bad file name"},
      {ERROR_NOT_READY, "Disk not ready"},
      {ERROR_NOT_ENOUGH_MEMORY, "Out of memory"},
      {ERROR_INVALID_FUNCTION, "Illegal function call"},
      {ERROR_CRC, "Device I/O error"},
      {ERROR_GEN_FAILURE, "Device I/O error"},  // and every error not named
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FailureFromWin32(c.error).Description(), c.description)
        << "error " << c.error;
  }
}

// Beside the DOS text, the system's own words, one line without its end;
// a number only where the system has no words for it.
TEST(FailureFromWin32, CarriesTheHostsWords) {
  for (DWORD error : {ERROR_FILE_NOT_FOUND, ERROR_ACCESS_DENIED,
                      ERROR_SHARING_VIOLATION, ERROR_DISK_FULL}) {
    const std::string words = FailureFromWin32(error).reason;
    EXPECT_FALSE(words.empty()) << error;
    EXPECT_EQ(words.find_first_of("\r\n"), std::string::npos) << words;
    EXPECT_FALSE(words.starts_with("Windows error")) << words;
  }
  EXPECT_EQ(FailureFromWin32(0x2000fffe).reason, "Windows error 536936446");
}

}  // namespace
}  // namespace vexo
