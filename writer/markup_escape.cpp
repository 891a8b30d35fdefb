#include "writer/markup_escape.h"

#include <array>
#include <string_view>

namespace quorvex {

namespace {

// The bytes that EscapeMarkup rewrites, as a table: every value byte is tested.
constexpr std::array<bool, 256> kSpecial = [] {
  std::array<bool, 256> special{};
  for (unsigned char c : std::string_view("&<>\"")) special[c] = true;
  for (unsigned char c = 0; c < 0x20; ++c) special[c] = c != '\t' && c != '\n' && c != '\r';
  return special;
}();

bool IsSpecial(char c) { return kSpecial[static_cast<unsigned char>(c)]; }

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD in UTF-8

// U+FFFE and U+FFFF (EF BF BE, EF BF BF) are no XML characters either.
bool IsNonCharacterAt(const std::string& in, size_t i) {
  return i + 2 < in.size() && in[i] == '\xEF' && in[i + 1] == '\xBF' && (in[i + 2] == '\xBE' || in[i + 2] == '\xBF');
}

}  // namespace

std::string EscapeMarkup(std::string in) {
  // Most values hold none of these bytes and are handed back whole.
  size_t first = 0;
  while (first < in.size() && !IsSpecial(in[first]) && !IsNonCharacterAt(in, first)) ++first;
  if (first == in.size()) return in;
  std::string out(in, 0, first);
  out.reserve(in.size() + 16);
  for (size_t i = first; i < in.size(); ++i) {
    const char c = in[i];
    if (IsNonCharacterAt(in, i)) {
      out += kReplacement;
      i += 2;
      continue;
    }
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default:
        if (IsSpecial(c))
          out += kReplacement;
        else
          out.push_back(c);
    }
  }
  return out;
}

}  // namespace quorvex
