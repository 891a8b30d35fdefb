#include "writer/markup_escape.h"

#include <array>
#include <cstdint>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace quorvex {

namespace {

// The bytes that markup escaping may rewrite, as a table: every value byte
// is tested. 0xEF starts U+FFFE and U+FFFF, and most other characters.
constexpr std::array<bool, 256> kSpecial = [] {
  std::array<bool, 256> special{};
  for (unsigned char c : std::string_view("&<>\"")) special[c] = true;
  for (unsigned char c = 0; c < 0x20; ++c) special[c] = c != '\t' && c != '\n' && c != '\r';
  special[0xEF] = true;
  return special;
}();

bool MayChange(char c) { return kSpecial[static_cast<unsigned char>(c)]; }

constexpr uint64_t kOnes = 0x0101010101010101ull;
constexpr uint64_t kHigh = kOnes * 0x80;

// Whether some byte of `w` equals `c` (the classic test: a zero byte of
// w ^ c sets its top bit in the result, and no other byte gives a false hit
// that a zero byte did not cause before it).
constexpr uint64_t HasByte(uint64_t w, unsigned char c) {
  const uint64_t x = w ^ (kOnes * c);
  return (x - kOnes) & ~x & kHigh;
}

// Whether some byte of `w` is below 0x20 (tab, line feed and carriage return
// among them: those are told apart byte by byte).
constexpr uint64_t HasControl(uint64_t w) { return (w - kOnes * 0x20) & ~w & kHigh; }

// The first byte at or after `i` that may change: sixteen bytes at a time
// where the processor has SSE2, else eight, and one by one in a word that
// holds a candidate.
size_t FirstMayChange(std::string_view in, size_t i) {
#ifdef __SSE2__
  const __m128i amp = _mm_set1_epi8('&'), lt = _mm_set1_epi8('<'), gt = _mm_set1_epi8('>');
  const __m128i quote = _mm_set1_epi8('"'), ef = _mm_set1_epi8('\xEF'), control = _mm_set1_epi8(0x1F);
  for (; i + 16 <= in.size(); i += 16) {
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in.data() + i));
    const __m128i marks = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(b, amp), _mm_cmpeq_epi8(b, lt)),
                                       _mm_or_si128(_mm_cmpeq_epi8(b, gt), _mm_cmpeq_epi8(b, quote)));
    // A byte at or below 0x1F is its own minimum with 0x1F (unsigned).
    const __m128i low = _mm_cmpeq_epi8(_mm_min_epu8(b, control), b);
    const int mask = _mm_movemask_epi8(_mm_or_si128(_mm_or_si128(marks, low), _mm_cmpeq_epi8(b, ef)));
    for (int rest = mask; rest != 0; rest &= rest - 1) {
      const size_t j = i + static_cast<size_t>(__builtin_ctz(static_cast<unsigned>(rest)));
      if (MayChange(in[j])) return j;  // tab, line feed and carriage return stay
    }
  }
#endif
  for (; i + 8 <= in.size(); i += 8) {
    uint64_t w = 0;
    std::memcpy(&w, in.data() + i, 8);
    if (!(HasByte(w, '&') | HasByte(w, '<') | HasByte(w, '>') | HasByte(w, '"') | HasControl(w) | HasByte(w, 0xEF)))
      continue;
    for (size_t j = i; j < i + 8; ++j)
      if (MayChange(in[j])) return j;
  }
  for (; i < in.size(); ++i)
    if (MayChange(in[i])) return i;
  return in.size();
}

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD in UTF-8

// U+FFFE and U+FFFF (EF BF BE, EF BF BF) are no XML characters either.
bool IsNonCharacterAt(std::string_view in, size_t i) {
  return i + 2 < in.size() && in[i] == '\xEF' && in[i + 1] == '\xBF' && (in[i + 2] == '\xBE' || in[i + 2] == '\xBF');
}

// The first byte at or after `from` that is rewritten.
size_t NextChange(std::string_view in, size_t from) {
  for (size_t i = FirstMayChange(in, from); i < in.size(); i = FirstMayChange(in, i + 1))
    if (in[i] != '\xEF' || IsNonCharacterAt(in, i)) return i;
  return in.size();
}

// Appends `in` escaped, from its first change at `at`.
void AppendFrom(std::string& out, std::string_view in, size_t at) {
  size_t done = 0;
  for (; at < in.size(); at = NextChange(in, done)) {
    out.append(in.data() + done, at - done);  // the run that stays as it is
    done = at + 1;
    switch (in[at]) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\xEF':
        out += kReplacement;
        done = at + 3;
        break;                       // U+FFFE, U+FFFF
      default: out += kReplacement;  // a control character XML forbids
    }
  }
  out.append(in.data() + done, in.size() - done);
}

}  // namespace

std::string EscapeMarkup(std::string in) {
  // Most values hold none of these bytes and are handed back whole.
  const size_t at = NextChange(in, 0);
  if (at == in.size()) return in;
  std::string out;
  out.reserve(in.size() + 16);
  AppendFrom(out, in, at);
  return out;
}

void AppendEscapedMarkup(std::string& out, std::string_view in) { AppendFrom(out, in, NextChange(in, 0)); }

}  // namespace quorvex
