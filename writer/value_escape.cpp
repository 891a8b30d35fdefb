#include "writer/value_escape.h"

#include <cstdio>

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

std::string Hex4(unsigned value) {
  char buffer[8];
  std::snprintf(buffer, sizeof buffer, "\\u%04x", value);
  return buffer;
}

bool IsWordByte(unsigned char c) { return c >= 0x80 || (c >= '0' && c <= '9') || ((c | 0x20) >= 'a' && (c | 0x20) <= 'z'); }

}  // namespace

ValueEscape EscapeForExtension(std::string_view ext) {
  if (HasExtension(ext, {"htm", "html", "xhtml", "xml"})) return &EscapeMarkup;
  if (HasExtension(ext, {"js", "json"})) return &EscapeScript;
  if (HasExtension(ext, {"md", "markdown"})) return &EscapeMarkdown;
  return nullptr;
}

std::string EscapeScript(std::string in) {
  std::string out;
  out.reserve(in.size() + 8);
  for (size_t i = 0; i < in.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(in[i]);
    if (c == '\\' || c == '"' || c == '\'') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20 || c == 0x7f || c == '<') {
      out += Hex4(c);
    } else if (c == 0xE2 && i + 2 < in.size() && in[i + 1] == '\x80' && (in[i + 2] == '\xA8' || in[i + 2] == '\xA9')) {
      out += Hex4(in[i + 2] == '\xA8' ? 0x2028 : 0x2029);  // line ends to older script parsers
      i += 2;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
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
