#pragma once

#include <string>
#include <string_view>

namespace quorvex {

// Makes a new folder only this user may use, under the system's temporary
// folder, named `prefix` and a unique ending; its path (UTF-8) in `path`.
// False when none could be made.
bool MakeTempFolder(std::string_view prefix, std::string& path);

}  // namespace quorvex
