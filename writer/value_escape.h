#pragma once

#include <string>
#include <string_view>

namespace quorvex {

// How property values are written into a file, chosen by its extension:
// markup (.htm .html .xhtml .xml, see markup_escape.h), script (.js .json)
// or Markdown (.md .markdown); nullptr for every other file.
using ValueEscape = std::string (*)(std::string);
ValueEscape EscapeForExtension(std::string_view ext);

// Appends `text` written through `escape` (as it stands for nullptr); the
// escapings of markup and script append without a copy of the text.
void AppendEscaped(ValueEscape escape, std::string_view text, std::string& out);

// `text` as the inside of a JavaScript or JSON string literal in either
// quotes: \ " ' as escapes, control characters, U+2028 and U+2029 as \uXXXX,
// and < as \u003c, so that "</script>" in a value ends nothing.
std::string EscapeScript(std::string text);
// The same, appended to `out`.
void AppendEscapedScript(std::string& out, std::string_view text);

// `text` as Markdown text that CommonMark and Python-Markdown both show as
// it stands: the characters that start markup (& < > \ ` * [ ] | ~, an
// underscore at the edge of a word) as character references, which both
// decode in text and inside inline HTML such as <code>. Control characters
// become U+FFFD as in markup. In a code span, where nothing is decoded, use
// <code> instead.
std::string EscapeMarkdown(std::string text);

}  // namespace quorvex
