// tests/support/file_operations.h: each operation a run makes on one
// file, as a status, so that a test can meet one host condition with all
// of them.
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "gtest/gtest.h"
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

// A name that cannot be opened as a text file, and the failure it must
// give: the report's DOS text, the host path (empty for none) and why.
struct OpenTextFailure {
  std::string_view dos, description;
  std::string host_path;
  std::string reason;
};

// Each case opened as a text file through `files` fails as it says, named
// by the DOS name it was opened by.
inline void ExpectOpenTextFailures(const FileSystem& files,
                                   const std::vector<OpenTextFailure>& cases) {
  for (const auto& c : cases) {
    auto reader = files.OpenText(c.dos);
    ASSERT_FALSE(reader) << c.dos;
    const Failure& failure = reader.failure();
    EXPECT_EQ(failure.Description(), c.description) << c.dos;
    EXPECT_EQ(failure.dos_name, c.dos);
    EXPECT_EQ(failure.host_path, c.host_path) << c.dos;
    EXPECT_EQ(failure.reason, c.reason) << c.dos;
  }
}

}  // namespace vexo::support
