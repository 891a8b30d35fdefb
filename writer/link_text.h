#pragma once

#include <string>
#include <string_view>

namespace quorvex {

// An item name as a fragment identifier: ASCII letters, digits, "_", "-",
// "." and every non-ASCII byte kept, anything else "_"; an array's bounds
// ("Points(1 To 10)") are left out. Never empty.
std::string AnchorText(std::string_view name);
// The same, appended to `out`.
void AppendAnchorText(std::string& out, std::string_view name);

// A relative link to `file` (a name in the output folder) and, when not
// empty, `anchor`: every byte outside A-Z a-z 0-9 - . percent-encoded, so
// that no escaping of HTML or Markdown changes it.
std::string LinkText(std::string_view file, std::string_view anchor = {});
// The same, appended to `out`.
void AppendLinkText(std::string& out, std::string_view file, std::string_view anchor = {});

// The first sentence of `text`, a part of it: up to and with the first
// ".", "!" or "?" that ends the text or is followed by a blank; the whole
// text (trimmed) without one.
std::string_view FirstSentence(std::string_view text);

}  // namespace quorvex
