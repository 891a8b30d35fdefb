#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace quorvex {

// The std::filesystem path of UTF-8 text, and the UTF-8 text of a path. On
// POSIX systems a path is its bytes; on Windows the text goes through
// UTF-16, since the C++ runtime would read narrow text in another code page.
// Every std::filesystem call on a path held as text goes through these.
std::filesystem::path PathOf(std::string_view utf8);
std::string TextOf(const std::filesystem::path& path);

}  // namespace quorvex
