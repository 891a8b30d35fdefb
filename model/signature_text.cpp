/*
 * Scans a declaration text byte by byte and answers in offsets into it. FindList's `open + 1` and
 * `close` bound the range between the parentheses, the form SplitList takes. Both flip a flag at
 * every quote, so a doubled quote inside a literal flips it twice and the literal goes on.
 */
#include "model/signature_text.h"

#include "components/text.h"

namespace quorvex {

namespace signature_text {

size_t NameStart(std::string_view s) {
  size_t i = 0;
  while (i < s.size() && text::IsBlank(s[i])) ++i;
  while (i < s.size() && !text::IsBlank(s[i])) ++i;
  while (i < s.size() && text::IsBlank(s[i])) ++i;
  return i;
}

ListBounds FindList(std::string_view s, size_t from) {
  ListBounds b;
  if (from > s.size()) return b;
  b.open = s.find('(', from);
  if (b.open == npos) return b;
  int depth = 0;
  bool inQuote = false;
  for (size_t i = b.open; i < s.size(); ++i) {
    char c = s[i];
    if (c == '"') {
      inQuote = !inQuote;
    } else if (!inQuote && c == '(') {
      ++depth;
    } else if (!inQuote && c == ')' && --depth == 0) {
      b.close = i;
      b.closed = true;
      return b;
    }
  }
  b.close = s.size();
  return b;
}

std::vector<Piece> SplitList(std::string_view s, size_t begin, size_t end) {
  std::vector<Piece> pieces;
  if (end > s.size()) end = s.size();
  if (begin >= end || text::Trim(s.substr(begin, end - begin)).empty()) return pieces;
  int depth = 0;
  bool inQuote = false;
  size_t start = begin;
  for (size_t i = begin; i < end; ++i) {
    char c = s[i];
    if (c == '"') {
      inQuote = !inQuote;
    } else if (inQuote) {
      continue;
    } else if (c == '(') {
      ++depth;
    } else if (c == ')') {
      // An unmatched ")" leaves the depth at 0; below 0, later commas would no longer split.
      if (depth > 0) --depth;
    } else if (c == ',' && depth == 0) {
      pieces.push_back({start, i});
      start = i + 1;
    }
  }
  // The last piece has no comma behind it and may be empty: "a," gives {0, 1} and {2, 2}.
  pieces.push_back({start, end});
  return pieces;
}

}  // namespace signature_text

}  // namespace quorvex
