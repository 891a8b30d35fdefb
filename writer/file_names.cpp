#include "writer/file_names.h"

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
