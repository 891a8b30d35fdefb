#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include <quorvex/components/export.h>

namespace quorvex {

// The one way the system tells its user about input it could read only in
// part: a warning names the file and, where known, the line. Readers, the
// walker and the writer add to one list per run; a warning never stops a run.
struct QUORVEX_EXPORT Diagnostic {
  std::string file;   // the file the warning is about; may be empty
  int32_t line = 0;   // 1-based; 0 when no line applies
  std::string text;

  // "FILE:LINE: warning: TEXT" (":LINE" only when known), the form that
  // editors and CI read.
  std::string Format() const;
};

class QUORVEX_EXPORT Diagnostics {
 public:
  // Adds a warning; one equal to an earlier one (file, line and text) is
  // passed over, so a file read by several passes is reported once.
  void Warn(std::string file, int32_t line, std::string text);

  const std::vector<Diagnostic>& Warnings() const { return warnings_; }
  size_t Count() const { return warnings_.size(); }
  void Clear();

 private:
  std::vector<Diagnostic> warnings_;
  std::unordered_set<std::string> seen_;  // Format() of each warning
};

// `text` in double quotes for a message, cut to `limit` characters with
// "..." when longer, and control characters shown as "?", so that hostile
// input gives short, printable messages.
QUORVEX_EXPORT std::string Quote(std::string_view text, size_t limit = 80);

}  // namespace quorvex
