#include "writer/file_names.h"

#include <array>

#include "components/text.h"

namespace {

bool IsControl(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

}  // namespace

std::string SafeFileName(std::string_view name) {
  if (name == "." || name == "..") return std::string(name.size(), '_');
  std::string out;
  out.reserve(name.size());
  for (size_t pos = 0; pos < name.size();) {
    size_t start = pos;
    char32_t c = text::NextChar(name, pos);
    if (c == '/' || c == '\\' || IsControl(c))
      out.push_back('_');
    else
      out.append(name.substr(start, pos - start));
  }
  return out;
}

std::string NormalizeExtension(std::string_view ext) {
  if (!ext.empty() && ext[0] == '.') return std::string(ext);
  std::string out(1, '.');
  out.append(ext);
  return out;
}

bool IsMarkupExtension(std::string_view ext) {
  std::string e = text::Fold(NormalizeExtension(ext));
  return e == ".htm" || e == ".html" || e == ".xhtml" || e == ".xml";
}

std::string EscapeMarkup(std::string_view in) {
  static constexpr std::array<bool, 256> kSpecial = [] {
    std::array<bool, 256> special{};
    for (unsigned char c : std::string_view("&<>\"")) special[c] = true;
    return special;
  }();
  auto special = [](char c) { return kSpecial[static_cast<unsigned char>(c)]; };
  // Most values hold none of the four characters and are copied whole.
  size_t first = 0;
  while (first < in.size() && !special(in[first])) ++first;
  if (first == in.size()) return std::string(in);
  std::string out(in.substr(0, first));
  out.reserve(in.size() + 16);
  for (char c : in.substr(first)) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out.push_back(c);
    }
  }
  return out;
}
