#pragma once

#include <string>

namespace quorvex {

// What this system says about a folder a run would empty.
namespace system_folders {

// True for the root of a file system ("/"; on Windows a drive's or a
// share's root, "C:\" or "\\server\share\").
bool IsRoot(const std::string& folder);
// True for the user's home folder, as the environment and the system's
// user records name it.
bool IsHome(const std::string& folder);
// True when this process may create and delete entries in `folder`.
bool IsWritable(const std::string& folder);

}  // namespace system_folders

}  // namespace quorvex
