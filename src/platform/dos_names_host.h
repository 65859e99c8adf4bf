// src/platform/dos_names_host.h: what each host's body gives the resolve
// of a DOS name (dos_names.cc), which walks the name the same way on every
// host. Private to the bodies of this layer: no public header includes it.
#pragma once
#include <string>
#include <string_view>

#include "platform/dos_names.h"
#include "platform/environment.h"
#include "platform/result.h"

namespace vexo {

// An entry a component of a name came to.
struct FoundEntry {
  // Its host path: as spelled, or as the host spells the entry found.
  std::string path;
  bool exists = false;
  bool directory = false;
  // Why it is no directory, in the host's words: the failure of a name
  // that goes on below it ("Path not found").
  Failure no_directory = {FailureKind::PathNotFound};
};

// The host directory of drive `letter`; a failure carries why there is
// none.
Result<std::string> DriveDirectory(char letter, const Environment& env);

// Where a name that starts with a separator starts.
std::string RootDirectory();

// The host path of `component` in the directory `dir`, as spelled.
std::string JoinComponent(const std::string& dir, std::string_view component);

// What stands at `path` itself (a drive's directory).
Result<FoundEntry> LookAtPath(const LookupCalls& looks,
                              const std::string& path);

// The entry that `component` ("." and ".." too) names in the directory
// `dir`, found as the host finds names; a missing one has the path as
// spelled. A look that fails is a failure, never a missing entry.
Result<FoundEntry> FindComponent(const LookupCalls& looks,
                                 const std::string& dir,
                                 std::string_view component);

}  // namespace vexo
