#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "components/string_list.h"
#include "writer/compiled_line.h"
#include "writer/placeholder_expansion.h"
#include "writer/value_cache.h"

namespace quorvex {

class CModelObject;

// The text of one expanded section as it goes into a file: every line
// followed by CR LF, and where each line ends (after its CR LF).
struct SectionText {
  std::string text;
  std::vector<size_t> ends;

  void Clear() {
    text.clear();
    ends.clear();
  }
};

// The body of a section, its lines compiled once per loaded template, so
// that a callback expands it without copying or splitting its lines.
class CCompiledSection {
 public:
  CCompiledSection() = default;
  explicit CCompiledSection(const CStringList& lines);

  int32_t Count() const { return static_cast<int32_t>(lines_.size()); }
  // Appends the expansion of every line for `obj` to `out` (CR LF after
  // each), as ExpandLines expands a copy of the lines: a line that cannot be
  // expanded is written empty and added to `failures`. False when a failure
  // stopped it; `out` then holds part of the section. Each property is read
  // once per expansion.
  bool Expand(const CModelObject* obj, const ExpansionOptions& options, SectionText& out,
              std::vector<ExpansionFailure>& failures) const;

 private:
  CNameSlots slots_;  // the property names of all its lines
  std::vector<CCompiledLine> lines_;
};

}  // namespace quorvex
