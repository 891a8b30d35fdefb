/*
 * Both directions use the wide helpers, and native() avoids the runtime's own narrow conversion.
 */
#include "components/native_path.h"
#include "components/wide_text.h"

namespace quorvex {

std::filesystem::path PathOf(std::string_view utf8) { return std::filesystem::path(wide::FromUtf8(utf8)); }

std::string TextOf(const std::filesystem::path& path) { return wide::ToUtf8(path.native()); }

}  // namespace quorvex
