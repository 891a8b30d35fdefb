#include "writer/value_escape.h"

#include <array>

#include "components/text.h"
#include "writer/markup_escape.h"

namespace quorvex {

namespace {

bool HasExtension(std::string_view ext, std::initializer_list<std::string_view> names) {
  if (!ext.empty() && ext[0] == '.') ext.remove_prefix(1);
  for (std::string_view name : names)
    if (text::EqualsNoCase(ext, name)) return true;
  return false;
}

// "\u" and four small hex digits, as script escapes are written.
void AppendHex4(std::string& out, unsigned value) {
  static constexpr char kHex[] = "0123456789abcdef";
  const char escape[6] = {
      '\\', 'u', kHex[(value >> 12) & 15], kHex[(value >> 8) & 15], kHex[(value >> 4) & 15], kHex[value & 15]};
  out.append(escape, 6);
}

// The bytes a script string may not hold as they are; 0xE2 starts U+2028
// and U+2029 (and other characters, which stay).
constexpr std::array<bool, 256> kScriptSpecial = [] {
  std::array<bool, 256> special{};
  for (int c = 0; c < 0x20; ++c) special[c] = true;
  for (unsigned char c : std::string_view("\\\"'<\x7f\xE2")) special[c] = true;
  return special;
}();

bool IsWordByte(unsigned char c) {
  return c >= 0x80 || (c >= '0' && c <= '9') || ((c | 0x20) >= 'a' && (c | 0x20) <= 'z');
}

}  // namespace

ValueEscape EscapeForExtension(std::string_view ext) {
  if (HasExtension(ext, {"htm", "html", "xhtml", "xml"})) return &EscapeMarkup;
  if (HasExtension(ext, {"js", "json"})) return &EscapeScript;
  if (HasExtension(ext, {"md", "markdown"})) return &EscapeMarkdown;
  return nullptr;
}

void AppendEscapedScript(std::string& out, std::string_view in) {
  size_t done = 0;
  for (size_t i = 0; i < in.size(); ++i) {
    const auto c = static_cast<unsigned char>(in[i]);
    if (!kScriptSpecial[c]) continue;
    if (c == 0xE2 && !(i + 2 < in.size() && in[i + 1] == '\x80' && (in[i + 2] == '\xA8' || in[i + 2] == '\xA9')))
      continue;
    out.append(in.data() + done, i - done);  // the run that stays as it is
    done = i + 1;
    if (c == '\\' || c == '"' || c == '\'') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c == 0xE2) {
      AppendHex4(out, in[i + 2] == '\xA8' ? 0x2028 : 0x2029);  // line ends to older script parsers
      i += 2;
      done = i + 1;
    } else {
      AppendHex4(out, c);
    }
  }
  out.append(in.data() + done, in.size() - done);
}

std::string EscapeScript(std::string in) {
  std::string out;
  out.reserve(in.size() + 8);
  AppendEscapedScript(out, in);
  return out;
}

void AppendEscaped(ValueEscape escape, std::string_view text, std::string& out) {
  if (escape == &EscapeMarkup)
    AppendEscapedMarkup(out, text);
  else if (escape == &EscapeScript)
    AppendEscapedScript(out, text);
  else if (escape)
    out += escape(std::string(text));
  else
    out += text;
}

std::string EscapeMarkdown(std::string in) {
  in = EscapeMarkup(std::move(in));  // & < > " and the characters XML forbids
  std::string out;
  out.reserve(in.size() + 8);
  for (size_t i = 0; i < in.size(); ++i) {
    const char c = in[i];
    switch (c) {
      case '\\': out += "&#92;"; break;
      case '`': out += "&#96;"; break;
      case '*': out += "&#42;"; break;
      case '[': out += "&#91;"; break;
      case ']': out += "&#93;"; break;
      case '|': out += "&#124;"; break;
      case '~': out += "&#126;"; break;
      case '_': {
        // Inside a word (Shape_Area) neither reader starts emphasis.
        const bool inWord = i > 0 && i + 1 < in.size() && IsWordByte(static_cast<unsigned char>(in[i - 1])) &&
                            IsWordByte(static_cast<unsigned char>(in[i + 1]));
        out += inWord ? "_" : "&#95;";
        break;
      }
      default: out += c;
    }
  }
  // A value that begins a line could start a heading, a list or a quote.
  if (!out.empty() && (out[0] == '#' || out[0] == '+' || out[0] == '-' || out[0] == '='))
    out = "&#" + std::to_string(static_cast<int>(out[0])) + ";" + out.substr(1);
  return out;
}

}  // namespace quorvex
