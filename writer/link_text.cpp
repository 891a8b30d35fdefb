#include "writer/link_text.h"

#include "components/text.h"

namespace quorvex {

namespace {

bool IsAsciiWord(unsigned char c) {
  return (c >= '0' && c <= '9') || ((c | 0x20) >= 'a' && (c | 0x20) <= 'z') || c == '_' || c == '-' || c == '.';
}

void AppendEncoded(std::string& out, std::string_view part) {
  static const char kHex[] = "0123456789ABCDEF";
  for (unsigned char c : part) {
    // "_" and "~" too are encoded: Markdown escaping would touch them.
    if (IsAsciiWord(c) && c != '_') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
}

}  // namespace

std::string AnchorText(std::string_view name) {
  name = text::Trim(name.substr(0, name.find('(')));
  std::string out;
  for (unsigned char c : name) out += IsAsciiWord(c) || c >= 0x80 ? static_cast<char>(c) : '_';
  return out.empty() ? "_" : out;
}

std::string LinkText(std::string_view file, std::string_view anchor) {
  std::string out;
  AppendEncoded(out, file);
  if (!anchor.empty()) {
    out += '#';
    AppendEncoded(out, anchor);
  }
  return out;
}

std::string FirstSentence(std::string_view text) {
  text = text::Trim(text);
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if ((c == '.' || c == '!' || c == '?') && (i + 1 == text.size() || text[i + 1] == ' ' || text[i + 1] == '\t'))
      return std::string(text.substr(0, i + 1));
  }
  return std::string(text);
}

}  // namespace quorvex
