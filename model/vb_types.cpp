/*
 * Works out the type VB gives a declared name. ParseDeclarator cuts a declaration into views;
 * TypeName then takes the written type or falls back on ImplicitType, which tries the suffix
 * character and after it the DefTypes table. DefTypes::Read fills that table line by line, so a
 * module's DefType lines must be read before types are asked for.
 */
#include "model/vb_types.h"

#include <algorithm>
#include <utility>

#include "components/text.h"

namespace quorvex {

namespace vb_types {

namespace {

constexpr std::array<std::pair<std::string_view, std::string_view>, 14> kDefStatements{{
    {"DefBool", "Boolean"},
    {"DefByte", "Byte"},
    {"DefInt", "Integer"},
    {"DefLngLng", "LongLong"},
    {"DefLngPtr", "LongPtr"},
    {"DefLng", "Long"},
    {"DefCur", "Currency"},
    {"DefSng", "Single"},
    {"DefDbl", "Double"},
    {"DefDec", "Decimal"},
    {"DefDate", "Date"},
    {"DefStr", "String"},
    {"DefObj", "Object"},
    {"DefVar", "Variant"},
}};

int LetterIndex(char c) {
  if (c >= 'a' && c <= 'z') return c - 'a';
  if (c >= 'A' && c <= 'Z') return c - 'A';
  return -1;
}

bool IsNameChar(char c) {
  // High bytes count as name characters, which keeps names with non-ASCII letters whole; the cast
  // is needed where char is signed.
  return LetterIndex(c) >= 0 || (c >= '0' && c <= '9') || c == '_' || static_cast<unsigned char>(c) >= 0x80;
}

bool IsSuffix(char c) { return !SuffixType(c).empty(); }

}  // namespace

bool DefTypes::Read(std::string_view line) {
  line = text::TrimLeft(line);
  if (line.size() < 6 || (line[0] != 'D' && line[0] != 'd')) return false;  // most lines, cheaply
  if (!text::StartsWithNoCase(line, "Def")) return false;  // "Dim" and "Declare" lines
  line = text::CutComment(line);
  for (const auto& [keyword, type] : kDefStatements) {
    if (!text::StartsWithKeyword(line, keyword)) continue;
    // "A-Z", "I-N, X": each piece a letter or a range of letters.
    std::string_view rest = line.substr(keyword.size());
    int from = -1;
    bool range = false;
    for (char c : rest) {
      int k = LetterIndex(c);
      if (c == '-') {
        range = from >= 0;
      } else if (c == ',') {
        from = -1;
        range = false;
      } else if (k >= 0) {
        int first = range ? from : k;
        // A range written backwards fills the same slots. The stored views point at the literals
        // of kDefStatements, so the table does not need `line` to stay alive.
        for (int i = std::min(first, k); i <= std::max(first, k); ++i) types_[static_cast<size_t>(i)] = type;
        from = k;
        range = false;
      }
    }
    return true;
  }
  return false;
}

std::string_view DefTypes::TypeOf(std::string_view name) const {
  name = BareName(name);
  int k = name.empty() ? -1 : LetterIndex(name.front());
  // A name that starts with no ASCII letter, or with one no statement covered, is a Variant.
  if (k < 0 || types_[static_cast<size_t>(k)].empty()) return "Variant";
  return types_[static_cast<size_t>(k)];
}

std::string_view SuffixType(char c) {
  switch (c) {
    case '&': return "Long";
    case '%': return "Integer";
    case '!': return "Single";
    case '#': return "Double";
    case '@': return "Currency";
    case '$': return "String";
    default: return {};
  }
}

Declarator ParseDeclarator(std::string_view s) {
  Declarator d;
  s = text::Trim(s);
  size_t i = 0;
  if (!s.empty() && s.front() == '[') {
    size_t close = s.find(']');
    // Without a closing bracket the whole text becomes the name.
    i = close == std::string_view::npos ? s.size() : close + 1;
  } else {
    while (i < s.size() && IsNameChar(s[i])) ++i;
  }
  if (i < s.size() && IsSuffix(s[i])) ++i;
  d.name = s.substr(0, i);
  std::string_view rest = text::TrimLeft(s.substr(i));
  if (!rest.empty() && rest.front() == '(') {
    size_t close = rest.find(')');
    // An unclosed parenthesis takes the rest of the text as bounds, which leaves the type empty.
    if (close == std::string_view::npos) close = rest.size();
    d.array = true;
    d.bounds = text::Trim(rest.substr(1, close - 1));
    rest = text::TrimLeft(rest.substr(std::min(close + 1, rest.size())));
  }
  if (text::StartsWithKeyword(rest, "As")) d.type = text::Trim(rest.substr(2));
  return d;
}

std::string_view BareName(std::string_view name) {
  name = text::Trim(name);
  // Returns before the suffix check, so "[a&]" gives "a&" with its last character kept.
  if (name.size() >= 2 && name.front() == '[' && name.back() == ']') return name.substr(1, name.size() - 2);
  if (!name.empty() && IsSuffix(name.back())) name.remove_suffix(1);
  return name;
}

std::string_view ImplicitType(std::string_view name, const DefTypes* defTypes) {
  name = text::Trim(name);
  if (!name.empty() && name.back() != ']' && IsSuffix(name.back())) return SuffixType(name.back());
  return defTypes ? defTypes->TypeOf(name) : std::string_view("Variant");
}

std::string TypeName(const Declarator& d, const DefTypes* defTypes) {
  std::string type(d.type.empty() ? ImplicitType(d.name, defTypes) : d.type);
  if (d.array) type.append("(").append(d.bounds).append(")");
  return type;
}

}  // namespace vb_types

}  // namespace quorvex
