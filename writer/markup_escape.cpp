#include "writer/markup_escape.h"

#include <array>
#include <string_view>

namespace quorvex {

namespace {

// The bytes that EscapeMarkup may rewrite, as a table: every value byte is
// tested. 0xEF starts U+FFFE and U+FFFF, and most other characters.
constexpr std::array<bool, 256> kSpecial = [] {
  std::array<bool, 256> special{};
  for (unsigned char c : std::string_view("&<>\"")) special[c] = true;
  for (unsigned char c = 0; c < 0x20; ++c) special[c] = c != '\t' && c != '\n' && c != '\r';
  special[0xEF] = true;
  return special;
}();

bool MayChange(char c) { return kSpecial[static_cast<unsigned char>(c)]; }

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD in UTF-8

// U+FFFE and U+FFFF (EF BF BE, EF BF BF) are no XML characters either.
bool IsNonCharacterAt(const std::string& in, size_t i) {
  return i + 2 < in.size() && in[i] == '\xEF' && in[i + 1] == '\xBF' && (in[i + 2] == '\xBE' || in[i + 2] == '\xBF');
}

// The first byte at or after `from` that is rewritten.
size_t NextChange(const std::string& in, size_t from) {
  for (size_t i = from; i < in.size(); ++i)
    if (MayChange(in[i]) && (in[i] != '\xEF' || IsNonCharacterAt(in, i))) return i;
  return in.size();
}

}  // namespace

std::string EscapeMarkup(std::string in) {
  // Most values hold none of these bytes and are handed back whole.
  size_t at = NextChange(in, 0);
  if (at == in.size()) return in;
  std::string out;
  out.reserve(in.size() + 16);
  size_t done = 0;
  for (; at < in.size(); at = NextChange(in, done)) {
    out.append(in, done, at - done);  // the run that stays as it is
    done = at + 1;
    switch (in[at]) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\xEF': out += kReplacement; done = at + 3; break;  // U+FFFE, U+FFFF
      default: out += kReplacement;  // a control character XML forbids
    }
  }
  out.append(in, done, std::string::npos);
  return out;
}

}  // namespace quorvex
