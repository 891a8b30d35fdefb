#pragma once

#include <string>
#include <string_view>

namespace quorvex {

// `text` made safe as markup content or attribute value: & < > " written as
// entities, and control characters that XML 1.0 forbids (all below 0x20
// except tab, line feed and carriage return) and U+FFFE, U+FFFF replaced by
// U+FFFD, so that
// the file stays well formed. Text that needs none of this is returned as
// it was given, without a copy.
std::string EscapeMarkup(std::string text);
// The same, appended to `out`.
void AppendEscapedMarkup(std::string& out, std::string_view text);

}  // namespace quorvex
