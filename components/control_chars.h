#pragma once

#include <string>
#include <string_view>

namespace quorvex {

// Control characters: below U+0020, and U+007F to U+009F. A byte that starts
// no valid UTF-8 sequence counts as the character of its own value, so a
// stray 0x9B is one too.
bool IsControlChar(char32_t c);

// `text` with every control character, and every character of `alsoReplace`
// (ASCII only), written as `replacement`.
std::string ReplaceControlChars(std::string_view text, char replacement, std::string_view alsoReplace = {});

}  // namespace quorvex
