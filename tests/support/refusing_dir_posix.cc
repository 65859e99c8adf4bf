#include "support/refusing_dir.h"

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

namespace vexo::support {

RefusingDirectory::RefusingDirectory(std::string dir) : dir_(std::move(dir)) {
  if (::geteuid() != 0) {
    refuses_ = ::chmod(dir_.c_str(), 0555) == 0;
    return;
  }
  mounted_ = ::mount("tmpfs", dir_.c_str(), "tmpfs",
                     MS_RDONLY | MS_NOSUID | MS_NODEV, "size=4096") == 0;
  refuses_ = mounted_;
}

RefusingDirectory::~RefusingDirectory() {
  if (mounted_) {
    ::umount2(dir_.c_str(), MNT_DETACH);
  } else if (refuses_) {
    ::chmod(dir_.c_str(), 0755);
  }
}

}  // namespace vexo::support
