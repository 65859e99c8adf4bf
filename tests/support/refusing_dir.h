// tests/support/refusing_dir.h: a directory that lets no new file be made
// in it, whoever runs the tests: its write permission taken away, or, for
// root, whom no mode refuses, an empty read-only tmpfs mounted on it. Where
// neither can be had, it refuses nothing and the test skips itself.
#pragma once
#include <string>

namespace vexo::support {

class RefusingDirectory {
 public:
  // `dir` exists; it refuses new files until destruction.
  explicit RefusingDirectory(std::string dir);
  ~RefusingDirectory();
  RefusingDirectory(const RefusingDirectory&) = delete;
  RefusingDirectory& operator=(const RefusingDirectory&) = delete;

  bool refuses() const { return refuses_; }

 private:
  std::string dir_;
  bool mounted_ = false, refuses_ = false;
};

}  // namespace vexo::support
