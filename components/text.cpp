#include "components/text.h"

#include <algorithm>
#include <array>

namespace quorvex {

namespace text {

namespace {

inline char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

constexpr std::array<unsigned char, 128> kLower = [] {
  std::array<unsigned char, 128> lower{};
  for (int c = 0; c < 128; ++c) lower[c] = static_cast<unsigned char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  return lower;
}();

inline bool IsAscii(std::string_view s) {
  for (char c : s)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

inline bool IsContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }

// Compares `a` from `pos` with all of `b`, letter case ignored; on a match
// `end` is the offset in `a` just after it.
bool MatchAt(std::string_view a, size_t pos, std::string_view b, size_t& end) {
  size_t j = 0;
  // The ASCII stretch first, a byte at a time through a table: keywords,
  // names and property names are ASCII, and most compares fail at once.
  const size_t ascii = pos <= a.size() ? std::min(b.size(), a.size() - pos) : 0;
  for (; j < ascii; ++j) {
    const unsigned char x = static_cast<unsigned char>(a[pos + j]);
    const unsigned char y = static_cast<unsigned char>(b[j]);
    if ((x | y) >= 0x80) break;
    if (kLower[x] != kLower[y]) return false;
  }
  pos += j;
  while (j < b.size()) {
    if (pos >= a.size()) return false;
    unsigned char x = static_cast<unsigned char>(a[pos]);
    unsigned char y = static_cast<unsigned char>(b[j]);
    if (x < 0x80 && y < 0x80) {
      if (x != y && AsciiLower(static_cast<char>(x)) != AsciiLower(static_cast<char>(y))) return false;
      ++pos;
      ++j;
      continue;
    }
    if (NextFoldedChar(a, pos) != NextFoldedChar(b, j)) return false;
  }
  end = pos;
  return true;
}

// The lean start of the comparisons below, without MatchAt's set-up: false
// at the first pair of ASCII bytes that differ; else `j` is where a byte
// outside ASCII stopped it, or the end of the shorter text.
inline bool AsciiStretch(std::string_view a, std::string_view b, size_t& j) {
  const size_t n = std::min(a.size(), b.size());
  for (j = 0; j < n; ++j) {
    const auto x = static_cast<unsigned char>(a[j]), y = static_cast<unsigned char>(b[j]);
    if ((x | y) >= 0x80) return true;
    if (kLower[x] != kLower[y]) return false;
  }
  return true;
}

}  // namespace

namespace detail {

bool PrefixNoCase(std::string_view s, std::string_view prefix, size_t& end) {
  size_t j = 0;
  if (!AsciiStretch(s, prefix, j)) return false;
  if (j == prefix.size()) {
    end = j;
    return true;
  }
  if (j == s.size()) return false;  // folding keeps the byte length
  return MatchAt(s, j, prefix.substr(j), end);
}

}  // namespace detail

char32_t FoldChar(char32_t c) {
  if (c < 0x80) return (c >= 'A' && c <= 'Z') ? c + 32 : c;
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 32;  // Latin-1 capitals
  if (c < 0x100) return c;
  if (c <= 0x17F) {  // Latin Extended-A: pairs of capital and small letter
    if (c == 0x178) return 0xFF;
    // Capital I with dot and dotless small i are no pair: each is its own.
    if (c == 0x130 || c == 0x131) return c;
    if ((c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177)) return c | 1;
    if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) return (c & 1) ? c + 1 : c;
    return c;
  }
  if (c >= 0x391 && c <= 0x3A9 && c != 0x3A2) return c + 32;  // Greek
  if (c >= 0x410 && c <= 0x42F) return c + 32;                // Cyrillic
  if (c >= 0x400 && c <= 0x40F) return c + 80;
  return c;
}

std::string Fold(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  size_t pos = 0;
  while (pos < s.size()) {
    unsigned char b = static_cast<unsigned char>(s[pos]);
    if (b < 0x80) {
      out.push_back(AsciiLower(static_cast<char>(b)));
      ++pos;
      continue;
    }
    size_t start = pos;
    char32_t c = NextChar(s, pos);
    char32_t f = (pos == start + 1) ? c : FoldChar(c);
    if (f == c)
      out.append(s.substr(start, pos - start));  // keeps stray bytes as they are
    else
      AppendUtf8(out, f);
  }
  return out;
}

size_t FindNoCase(std::string_view hay, std::string_view needle, size_t from) {
  if (from > hay.size()) return npos;
  if (needle.empty()) return from;
  const bool ascii = IsAscii(needle);
  const char first = AsciiLower(needle[0]);
  for (size_t i = from; i + needle.size() <= hay.size(); ++i) {
    if (ascii) {
      if (AsciiLower(hay[i]) != first) continue;
    } else if (IsContinuation(static_cast<unsigned char>(hay[i]))) {
      continue;
    }
    size_t end = 0;
    if (MatchAt(hay, i, needle, end)) return i;
  }
  return npos;
}

size_t FindWordNoCase(std::string_view s, std::string_view word, size_t from) {
  if (word.empty()) return npos;
  for (size_t p = FindNoCase(s, word, from); p != npos; p = FindNoCase(s, word, p + 1)) {
    const size_t end = p + word.size();
    if (p > 0 && IsBlank(s[p - 1]) && end < s.size() && IsBlank(s[end])) return p;
  }
  return npos;
}

size_t FindCommentStart(std::string_view s) {
  bool inQuote = false;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '"') inQuote = !inQuote;  // "" inside a literal toggles twice
    if (!inQuote && s[i] == '\'') return i;
  }
  return npos;
}

std::string_view CutComment(std::string_view s) {
  size_t p = FindCommentStart(s);
  return Trim(p == npos ? s : s.substr(0, p));
}

std::string StringLiteralValue(std::string_view s) {
  s = Trim(s);
  if (s.empty() || s.front() != '"') return std::string(s);
  std::string out;
  // Runs between quotes go over whole; a doubled quote stands for one.
  for (size_t i = 1; i < s.size();) {
    const size_t quote = std::min(s.find('"', i), s.size());
    out.append(s, i, quote - i);
    if (quote + 1 >= s.size() || s[quote + 1] != '"') break;
    out.push_back('"');
    i = quote + 2;
  }
  return out;
}

std::string RemoveChar(std::string_view s, char c) {
  std::string out;
  out.reserve(s.size());
  for (char x : s)
    if (x != c) out.push_back(x);
  return out;
}

std::string ReplaceChar(std::string_view s, char from, char to) {
  std::string out(s);
  for (char& x : out)
    if (x == from) x = to;
  return out;
}

char32_t NextChar(std::string_view s, size_t& pos) {
  unsigned char b0 = static_cast<unsigned char>(s[pos]);
  if (b0 < 0x80) {
    ++pos;
    return b0;
  }
  size_t len = 0;
  char32_t c = 0;
  char32_t min = 0;
  if ((b0 & 0xE0) == 0xC0) {
    len = 2, c = b0 & 0x1F, min = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    len = 3, c = b0 & 0x0F, min = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    len = 4, c = b0 & 0x07, min = 0x10000;
  }
  if (len == 0 || pos + len > s.size()) {
    ++pos;
    return b0;
  }
  for (size_t k = 1; k < len; ++k) {
    unsigned char b = static_cast<unsigned char>(s[pos + k]);
    if (!IsContinuation(b)) {
      ++pos;
      return b0;
    }
    c = (c << 6) | (b & 0x3F);
  }
  if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
    ++pos;
    return b0;
  }
  pos += len;
  return c;
}

// A stray byte (one that starts no valid sequence) is no letter: it maps
// outside Unicode so that it equals only itself.
char32_t NextFoldedChar(std::string_view s, size_t& pos) {
  size_t start = pos;
  char32_t c = NextChar(s, pos);
  if (pos == start + 1 && c >= 0x80) return 0x110000 + c;
  return FoldChar(c);
}

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

size_t CharCount(std::string_view s) {
  size_t n = 0;
  size_t pos = 0;
  while (pos < s.size()) {
    if (static_cast<unsigned char>(s[pos]) < 0x80)
      ++pos;
    else
      NextChar(s, pos);
    ++n;
  }
  return n;
}

size_t ByteOfChar(std::string_view s, size_t index) {
  size_t pos = 0;
  while (index > 0 && pos < s.size()) {
    if (static_cast<unsigned char>(s[pos]) < 0x80)
      ++pos;
    else
      NextChar(s, pos);
    --index;
  }
  return pos;
}

std::string_view LeftChars(std::string_view s, size_t n) { return s.substr(0, ByteOfChar(s, n)); }

std::string_view MidChars(std::string_view s, size_t start, size_t count) {
  if (start < 1) start = 1;
  size_t a = ByteOfChar(s, start - 1);
  std::string_view rest = s.substr(a);
  return count == npos ? rest : rest.substr(0, ByteOfChar(rest, count));
}

}  // namespace text

}  // namespace quorvex
