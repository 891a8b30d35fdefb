#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace quorvex {

// Reading the parts of a declaration text such as
// "Function Area(ByVal r As Double) As Double": where its name starts, where
// its parameter list stands, and the pieces of a comma-separated list.
// Offsets are bytes; npos means "not found".
namespace signature_text {

inline constexpr size_t npos = std::string_view::npos;

// Where the name starts: after the first word and the blanks behind it.
size_t NameStart(std::string_view s);

// The parameter list: `open` is the first "(" at or after `from`, `close`
// the ")" that matches it (nested parentheses counted, none inside string
// literals), or s.size() when none matches. open == npos without a "(".
struct ListBounds {
  size_t open = npos;
  size_t close = npos;
  bool closed = false;
};
ListBounds FindList(std::string_view s, size_t from);

// One piece of a list: s.substr(begin, end - begin), not trimmed. `end` is
// where the comma that ends the piece stands (or the end of the list).
struct Piece {
  size_t begin;
  size_t end;
};
// The pieces of s[begin, end) between the commas that stand outside
// parentheses and string literals. An all-blank range gives no piece.
std::vector<Piece> SplitList(std::string_view s, size_t begin, size_t end);

}  // namespace signature_text

}  // namespace quorvex
