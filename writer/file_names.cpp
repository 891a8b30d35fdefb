#include "writer/file_names.h"

#include "components/text.h"
#include "components/control_chars.h"

namespace quorvex {

namespace {

// "/", "\" and control characters become "_".
std::string ReplaceUnsafeChars(std::string_view text) { return ReplaceControlChars(text, '_', "/\\"); }

// A whole name "." or ".." would name the folder itself or its parent.
std::string WithoutDotName(std::string name) {
  if (name == "." || name == "..") name.assign(name.size(), '_');
  return name;
}

}  // namespace

std::string SafeFileName(std::string_view name) { return WithoutDotName(ReplaceUnsafeChars(name)); }

std::string OutputFileName(std::string_view name, std::string_view ext) {
  // An empty item name leaves the extension as the whole name.
  return WithoutDotName(SafeFileName(name) + ReplaceUnsafeChars(ext));
}

std::string NormalizeExtension(std::string_view ext) {
  if (!ext.empty() && ext[0] == '.') return std::string(ext);
  std::string out(1, '.');
  out.append(ext);
  return out;
}

bool IsMarkupExtension(std::string_view ext) {
  // Asked once per section written, so it makes no copy.
  if (!ext.empty() && ext[0] == '.') ext.remove_prefix(1);
  for (std::string_view markup : {"htm", "html", "xhtml", "xml"})
    if (text::EqualsNoCase(ext, markup)) return true;
  return false;
}

}  // namespace quorvex
