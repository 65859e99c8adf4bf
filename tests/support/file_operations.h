// tests/support/file_operations.h: each operation a run makes on one
// file, as a status, so that a test can meet one host condition with all
// of them.
#pragma once
#include <functional>
#include <string_view>

#include "platform/file_system.h"

namespace vexo::support {

// The status of a result.
template <typename T>
Status StatusOf(const Result<T>& r) {
  if (r) return {};
  return r.failure();
}

struct FileOperation {
  std::string_view name;
  std::function<Status(const FileSystem&, std::string_view)> run;
};

inline const FileOperation kFileOperations[] = {
    {"open", [](const FileSystem& f,
                std::string_view n) { return StatusOf(f.OpenForReading(n)); }},
    {"record", [](const FileSystem& f,
                  std::string_view n) { return StatusOf(f.ReadRecord(n, 4)); }},
    {"create", [](const FileSystem& f,
                  std::string_view n) { return StatusOf(f.CreateText(n)); }},
    {"replace", [](const FileSystem& f,
                   std::string_view n) { return StatusOf(f.ReplaceText(n)); }},
    {"append", [](const FileSystem& f,
                  std::string_view n) { return StatusOf(f.OpenAppend(n)); }},
    {"write record", [](const FileSystem& f,
                        std::string_view n) { return f.WriteRecord(n, "x"); }},
    {"delete",
     [](const FileSystem& f, std::string_view n) { return f.Delete(n); }},
};

}  // namespace vexo::support
