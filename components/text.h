#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace quorvex {

// Text helpers for UTF-8 text. Offsets are byte offsets into the UTF-8 text
// unless a name says "Char"; npos means "not found".
//
// Letter case is folded per code point without the process locale: ASCII,
// Latin-1, Latin Extended-A, basic Greek and Cyrillic. A folded letter keeps
// its UTF-8 length, so byte offsets found on folded text hold for the
// original text too.
namespace text {

inline constexpr size_t npos = std::string_view::npos;

// A blank is a space or a tab.
inline bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The text without leading and trailing blanks. Inline: the readers call
// them for nearly every line of every file.
inline std::string_view TrimLeft(std::string_view s) {
  size_t i = 0;
  while (i < s.size() && IsBlank(s[i])) ++i;
  return s.substr(i);
}
inline std::string_view TrimRight(std::string_view s) {
  size_t n = s.size();
  while (n > 0 && IsBlank(s[n - 1])) --n;
  return s.substr(0, n);
}
inline std::string_view Trim(std::string_view s) { return TrimRight(TrimLeft(s)); }

// The lower-case partner of a code point (itself when it has none).
char32_t FoldChar(char32_t c);
// The whole text folded to lower case.
std::string Fold(std::string_view s);

// The hash of a map keyed by std::string that is also looked up by
// string_view, without a copy of the key: TextMap<V>.
struct TextHash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
};
template <class V>
using TextMap = std::unordered_map<std::string, V, TextHash, std::equal_to<>>;

namespace detail {
// Whether `s` begins with `prefix`, letter case ignored; `end` is where the
// prefix ends in `s`.
bool PrefixNoCase(std::string_view s, std::string_view prefix, size_t& end);
// False when `s` cannot begin with the non-empty `prefix` as far as sizes
// and first bytes tell: folding keeps a text's byte length, and two ASCII
// bytes that differ in more than the case bit never match. Most
// comparisons end here, without a call.
inline bool MayBeginWith(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  const auto a = static_cast<unsigned char>(s[0]), b = static_cast<unsigned char>(prefix[0]);
  return ((a | b) & 0x80) != 0 || (a | 0x20) == (b | 0x20);
}
}  // namespace detail

// Letter-case-insensitive comparisons.
inline bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  // Most texts compared are written alike: a plain comparison decides them.
  if (a == b) return true;
  size_t end = 0;
  return detail::MayBeginWith(a, b) && detail::PrefixNoCase(a, b, end) && end == a.size();
}
inline bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
  size_t end = 0;
  return prefix.empty() || (detail::MayBeginWith(s, prefix) && detail::PrefixNoCase(s, prefix, end));
}
// The first byte offset at or after `from` where `needle` stands, letter
// case ignored.
size_t FindNoCase(std::string_view hay, std::string_view needle, size_t from = 0);

// True when the byte at `pos` is a blank or `pos` is the end of `s`.
inline bool IsWordEnd(std::string_view s, size_t pos) { return pos >= s.size() || IsBlank(s[pos]); }
// True when `s` begins with `keyword` (letter case ignored) and the keyword
// ends at a word end: a blank or the end of `s` follows it.
inline bool StartsWithKeyword(std::string_view s, std::string_view keyword) {
  size_t end = 0;
  if (!keyword.empty() && !detail::MayBeginWith(s, keyword)) return false;
  return detail::PrefixNoCase(s, keyword, end) && IsWordEnd(s, end);
}
// The byte offset of the first `word` at or after `from` with a blank (space
// or tab) directly before and after it, letter case ignored; npos if none.
// Finds the "As" of "x As Long" also when tabs stand around it.
size_t FindWordNoCase(std::string_view s, std::string_view word, size_t from = 0);

// Where a comment begins: the first apostrophe outside string literals
// ("..." with "" as an escaped quote inside); npos if none.
size_t FindCommentStart(std::string_view s);
// The text before its comment, trimmed (trimmed also without a comment).
std::string_view CutComment(std::string_view s);

// The value of an attribute or setting as VB wrote it: when `s` (trimmed)
// begins with a quote, the text up to the closing quote with each doubled
// quote read as one; else `s` trimmed.
std::string StringLiteralValue(std::string_view s);

// The text with every `c` removed.
std::string RemoveChar(std::string_view s, char c);
// The text with every `from` replaced by `to`.
std::string ReplaceChar(std::string_view s, char from, char to);

// Characters (code points; stray bytes count one each).
size_t CharCount(std::string_view s);
// The byte offset of the character at 0-based `index`; s.size() past the end.
size_t ByteOfChar(std::string_view s, size_t index);
// The first `n` characters.
std::string_view LeftChars(std::string_view s, size_t n);
// `count` characters from the 1-based character position `start` (npos: to the end).
std::string_view MidChars(std::string_view s, size_t start, size_t count = npos);

// Decodes the code point at `pos` and advances `pos` past it. A byte that
// starts no valid sequence is returned as itself (0x80..0xFF) and counts one.
char32_t NextChar(std::string_view s, size_t& pos);
// Like NextChar, but the code point folded to lower case; a stray byte gives
// a value outside Unicode, equal only to the same stray byte.
char32_t NextFoldedChar(std::string_view s, size_t& pos);
// Appends the UTF-8 form of `c`.
void AppendUtf8(std::string& out, char32_t c);

}  // namespace text

}  // namespace quorvex
