// tests/support/small_disk.h: a real disk that fills up, for a test: a
// small tmpfs mounted on a directory of the test's tree. Only where the
// machine lets the test mount one (as root, say); elsewhere there is none
// and the test skips itself.
#pragma once
#include <cstddef>
#include <string>

namespace vexo::support {

class SmallDisk {
 public:
  // Mounts a tmpfs of `bytes` (whole pages) on the existing directory
  // `dir`, or nothing when the host refuses.
  SmallDisk(std::string dir, std::size_t bytes);
  ~SmallDisk();
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;

  bool mounted() const { return mounted_; }
  // Writes the file `name` on the disk until nothing more fits: every
  // write after this that needs a new block fails with "Disk full".
  void Fill(const std::string& name) const;

 private:
  std::string dir_;
  bool mounted_ = false;
};

}  // namespace vexo::support
