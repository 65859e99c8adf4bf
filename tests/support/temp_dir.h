// tests/support/temp_dir.h: a temporary directory tree for one test.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace vexo::support {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  // Host path of `relative` ("RG/SYSOP.LOG") inside the tree.
  std::string Path(std::string_view relative) const;
  // Writes `bytes` to `relative`, creating missing directories.
  void Write(std::string_view relative, std::string_view bytes) const;
  void MakeDir(std::string_view relative) const;
  // The whole file; empty when it does not exist.
  std::string Read(std::string_view relative) const;
  bool Exists(std::string_view relative) const;
  // The names in the directory `relative` ("" for the tree's top), sorted:
  // a test can tell that no stray file was left there.
  std::vector<std::string> List(std::string_view relative = "") const;

 private:
  std::string path_;
};

// `lines` joined, each followed by CR LF, as the boards write text files.
std::string CrLf(std::initializer_list<std::string_view> lines);
// The lines of `text`, each ended by CR LF (the last one may lack it).
std::vector<std::string> SplitCrLf(const std::string& text);

// The whole host file; empty when it does not exist.
std::string ReadHostFile(const std::string& path);

}  // namespace vexo::support
