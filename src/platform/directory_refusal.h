// src/platform/directory_refusal.h: telling the sysop which directory
// refused a new file. Private to the host bodies of this layer.
#pragma once
#include <string>
#include <string_view>

#include "platform/failure.h"
#include "platform/file_system.h"

namespace vexo {

// `failure`, met opening the DOS name `dos_name` (host path `path`) to
// write as `mode`. Where the host refused because the file's directory lets
// no new file be made in it (the file is missing, or it is replaced by a
// new file beside it), the failure is named by that directory, its DOS
// name and host path, since the file it would name may not exist; its
// reason then says which file was to be made. Any other failure is
// returned as it is.
Failure RefusedByDirectory(Failure failure, std::string_view dos_name,
                           const std::string& path, WriteMode mode);

// `failure` named by the directory that refused the new file: its DOS name
// (from `dos_name`) and host path `shown_directory`, with the host's words
// `refusal` and the file that was to be made.
Failure NamedByDirectory(Failure failure, std::string_view dos_name,
                         const std::string& refusal,
                         std::string shown_directory);

}  // namespace vexo
