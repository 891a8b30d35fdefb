/*
 * Formats warnings as single lines and keeps one of each, in the order first reported; Quote
 * readies input text for use inside them.
 */
#include "components/diagnostics.h"

#include "components/control_chars.h"
#include "components/text.h"

namespace quorvex {

std::string Diagnostic::Format() const {
  std::string out = file;
  if (line > 0) out += ":" + std::to_string(line);
  out += ": warning: ";
  out += text;
  return out;
}

void Diagnostics::Warn(std::string file, int32_t line, std::string text) {
  Diagnostic warning{std::move(file), line, std::move(text)};
  if (!seen_.insert(warning.Format()).second) return;
  warnings_.push_back(std::move(warning));
}

void Diagnostics::Clear() {
  warnings_.clear();
  seen_.clear();
}

std::string Quote(std::string_view value, size_t limit) {
  const bool cut = text::CharCount(value) > limit;
  std::string shown = ReplaceControlChars(cut ? text::LeftChars(value, limit) : value, '?');
  return "\"" + shown + (cut ? "...\"" : "\"");
}

}  // namespace quorvex
