#include "writer/link_text.h"

#include <array>

#include "components/text.h"

namespace quorvex {

namespace {

constexpr bool IsAsciiWord(unsigned char c) {
  return (c >= '0' && c <= '9') || ((c | 0x20) >= 'a' && (c | 0x20) <= 'z') || c == '_' || c == '-' || c == '.';
}

// The bytes a link keeps as they are: "_" and "~" too are encoded, since
// Markdown escaping would touch them.
constexpr std::array<bool, 256> kLinkKept = [] {
  std::array<bool, 256> kept{};
  for (int c = 0; c < 256; ++c) kept[c] = IsAsciiWord(static_cast<unsigned char>(c)) && c != '_';
  return kept;
}();

// The bytes an anchor keeps; every other becomes "_".
constexpr std::array<bool, 256> kAnchorKept = [] {
  std::array<bool, 256> kept{};
  for (int c = 0; c < 256; ++c) kept[c] = IsAsciiWord(static_cast<unsigned char>(c)) || c >= 0x80;
  return kept;
}();

// Appends `part` with every byte a link does not keep percent-encoded; the
// runs in between go in whole.
void AppendEncoded(std::string& out, std::string_view part) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  size_t done = 0;
  for (size_t i = 0; i < part.size(); ++i) {
    const auto c = static_cast<unsigned char>(part[i]);
    if (kLinkKept[c]) continue;
    out.append(part.data() + done, i - done);
    const char encoded[3] = {'%', kHex[c >> 4], kHex[c & 15]};
    out.append(encoded, 3);
    done = i + 1;
  }
  out.append(part.data() + done, part.size() - done);
}

}  // namespace

void AppendAnchorText(std::string& out, std::string_view name) {
  name = text::Trim(name.substr(0, name.find('(')));
  if (name.empty()) {
    out += '_';
    return;
  }
  const size_t start = out.size();
  out.append(name);
  for (size_t i = start; i < out.size(); ++i)
    if (!kAnchorKept[static_cast<unsigned char>(out[i])]) out[i] = '_';
}

std::string AnchorText(std::string_view name) {
  std::string out;
  AppendAnchorText(out, name);
  return out;
}

void AppendLinkText(std::string& out, std::string_view file, std::string_view anchor) {
  out.reserve(out.size() + file.size() + anchor.size() + 1);
  AppendEncoded(out, file);
  if (!anchor.empty()) {
    out += '#';
    AppendEncoded(out, anchor);
  }
}

std::string LinkText(std::string_view file, std::string_view anchor) {
  std::string out;
  AppendLinkText(out, file, anchor);
  return out;
}

std::string_view FirstSentence(std::string_view text) {
  text = text::Trim(text);
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if ((c == '.' || c == '!' || c == '?') && (i + 1 == text.size() || text[i + 1] == ' ' || text[i + 1] == '\t'))
      return text.substr(0, i + 1);
  }
  return text;
}

}  // namespace quorvex
