// The mapped side of RandomReader on POSIX: mmap, and a clear stop in place
// of the SIGBUS that touching a mapped file cut short would end in.
#include "platform/random_reader.h"

#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "platform/file_posix.h"

namespace vexo {
namespace {

// Kept where the fault handler can reach it without allocating.
char fault_report[200];
std::size_t fault_report_length = 0;

void OnMappedFileFault(int) {
  if (fault_report_length > 0) {
    ssize_t ignored = ::write(1, fault_report, fault_report_length);
    (void)ignored;
  }
  _exit(1);
}

void CatchMappedFileFaults() {
  static const bool installed = [] {
    struct sigaction action {};
    action.sa_handler = OnMappedFileFault;
    sigemptyset(&action.sa_mask);
    return sigaction(SIGBUS, &action, nullptr) == 0;
  }();
  (void)installed;
}

class PosixMapping final : public FileMapping {
 public:
  PosixMapping(void* map, std::size_t span, std::string_view bytes)
      : map_(map), span_(span), bytes_(bytes) {}
  ~PosixMapping() override { ::munmap(map_, span_); }
  PosixMapping(const PosixMapping&) = delete;
  PosixMapping& operator=(const PosixMapping&) = delete;
  std::string_view bytes() const override { return bytes_; }

 private:
  void* map_;
  std::size_t span_;
  std::string_view bytes_;
};

}  // namespace

void RandomReader::SetFaultReport(std::string_view report) {
  fault_report_length = std::min(report.size(), sizeof fault_report);
  std::memcpy(fault_report, report.data(), fault_report_length);
}

std::unique_ptr<FileMapping> PosixFile::Map(std::uint64_t offset,
                                            std::size_t length) {
  static const std::uint64_t page =
      static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
  const std::uint64_t start = offset - offset % page;
  const std::size_t span = static_cast<std::size_t>(offset - start) + length;
  CatchMappedFileFaults();
  void* map = ::mmap(nullptr, span, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd_,
                     static_cast<off_t>(start));
  if (map == MAP_FAILED) return nullptr;
  return std::make_unique<PosixMapping>(
      map, span,
      std::string_view(static_cast<const char*>(map) + (offset - start),
                       length));
}

}  // namespace vexo
