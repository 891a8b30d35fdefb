/*
 * Matches by folding both strings to characters, cutting the pattern into tokens and walking the
 * two with one index each. A star token takes no character by itself; the walk notes where it
 * stood and returns there on a mismatch. Folding comes before the tokens are made, so ranges and
 * plain characters compare in the same form as the value.
 */
#include "writer/wildcard.h"

#include <utility>
#include <vector>

#include "components/text.h"

namespace quorvex {

namespace {

struct Token {
  enum Kind { Star, Digit, Char, List } kind;
  char32_t c = 0;  // Char: the folded character
  bool negated = false;
  std::vector<std::pair<char32_t, char32_t>> ranges;  // List: folded, inclusive

  bool Matches(char32_t x) const {
    switch (kind) {
      case Digit:
        return x >= '0' && x <= '9';
      case Char:
        return x == c;
      case List: {
        bool in = false;
        for (const auto& [lo, hi] : ranges) in = in || (x >= lo && x <= hi);
        // An empty list leaves in false, so [] matches no character and [!] matches each.
        return in != negated;
      }
      case Star:
        break;
    }
    return false;
  }
};

std::vector<char32_t> FoldedChars(std::string_view s) {
  std::vector<char32_t> out;
  out.reserve(s.size());
  for (size_t pos = 0; pos < s.size();) out.push_back(text::FoldChar(text::NextChar(s, pos)));
  return out;
}

// The list between "[" at `open` and the next "]"; false when none follows.
bool ParseList(const std::vector<char32_t>& p, size_t open, Token& token, size_t& close) {
  size_t i = open + 1;
  close = i;
  while (close < p.size() && p[close] != ']') ++close;
  // Nothing in token is set before this return, so the caller can still make the [ a plain
  // character.
  if (close == p.size()) return false;
  token.kind = Token::List;
  if (i < close && p[i] == '!') {
    token.negated = true;
    ++i;
  }
  while (i < close) {
    // A range needs a character after its hyphen inside the list: a-f gives the pair (a, f), while
    // [a-] gives two single entries.
    if (i + 2 < close && p[i + 1] == '-') {
      token.ranges.emplace_back(p[i], p[i + 2]);
      i += 3;
    } else {
      token.ranges.emplace_back(p[i], p[i]);
      ++i;
    }
  }
  return true;
}

std::vector<Token> Tokens(std::string_view pattern) {
  std::vector<char32_t> p = FoldedChars(pattern);
  std::vector<Token> tokens;
  for (size_t i = 0; i < p.size(); ++i) {
    Token token;
    size_t close = 0;
    if (p[i] == '*') {
      if (!tokens.empty() && tokens.back().kind == Token::Star) continue;
      token.kind = Token::Star;
    } else if (p[i] == '#') {
      token.kind = Token::Digit;
    } else if (p[i] == '[' && ParseList(p, i, token, close)) {
      i = close;
    } else {
      token.kind = Token::Char;
      token.c = p[i];
    }
    tokens.push_back(std::move(token));
  }
  return tokens;
}

}  // namespace

bool WildcardMatch(std::string_view value, std::string_view pattern) {
  std::vector<Token> tokens = Tokens(pattern);
  std::vector<char32_t> v = FoldedChars(value);
  // Every token but "*" takes one character, so the last "*" seen is the
  // only place to retry from: on a mismatch it swallows one more character.
  size_t i = 0, t = 0, star = tokens.size(), mark = 0;
  // Example: aab against *ab. The star sets mark to 0, a matches, then a fails against b; the
  // retry starts at index 1 and ab fits.
  while (i < v.size()) {
    if (t < tokens.size() && tokens[t].kind == Token::Star) {
      star = t++;
      mark = i;
    } else if (t < tokens.size() && tokens[t].Matches(v[i])) {
      ++i;
      ++t;
    } else if (star < tokens.size()) {
      t = star + 1;
      i = ++mark;
    } else {
      return false;
    }
  }
  while (t < tokens.size() && tokens[t].kind == Token::Star) ++t;
  // Tokens left over here would need characters the value no longer has.
  return t == tokens.size();
}

}  // namespace quorvex
