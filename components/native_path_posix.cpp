/*
 * Both directions keep the bytes as they are, without checking for valid UTF-8.
 */
#include "components/native_path.h"

namespace quorvex {

std::filesystem::path PathOf(std::string_view utf8) { return std::filesystem::path(std::string(utf8)); }

std::string TextOf(const std::filesystem::path& path) { return path.string(); }

}  // namespace quorvex
