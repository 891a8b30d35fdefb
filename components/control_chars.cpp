/*
 * Replaces control characters in UTF-8 by whole characters, so a 0x9B byte inside a longer one is
 * copied unchanged.
 */
#include "components/control_chars.h"

#include "components/text.h"

namespace quorvex {

bool IsControlChar(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

std::string ReplaceControlChars(std::string_view text, char replacement, std::string_view alsoReplace) {
  std::string out;
  out.reserve(text.size());
  for (size_t pos = 0; pos < text.size();) {
    const size_t start = pos;
    const char32_t c = text::NextChar(text, pos);
    // Without the 0x80 bound, the cast would cut U+012F to 0x2F and match a '/'.
    if (IsControlChar(c) || (c < 0x80 && alsoReplace.find(static_cast<char>(c)) != std::string_view::npos))
      out.push_back(replacement);
    else
      out.append(text.substr(start, pos - start));
  }
  return out;
}

}  // namespace quorvex
