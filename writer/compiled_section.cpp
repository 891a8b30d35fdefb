/*
 * Compiles a section's lines against one shared set of name slots, then expands them in order for
 * an object, all through one value cache.
 */
#include "writer/compiled_section.h"

namespace quorvex {

CCompiledSection::CCompiledSection(const CStringList& lines) {
  lines_.reserve(static_cast<size_t>(lines.Count()));
  for (const CStringItem& item : lines) lines_.emplace_back(item.Value, &slots_);
  slots_.Seal();
}

bool CCompiledSection::Expand(const CModelObject* obj, const ExpansionOptions& options, SectionText& out,
                              std::vector<ExpansionFailure>& failures) const {
  try {
    // Per thread: a run may write on several threads, each its own sections.
    thread_local CValueCache cache;
    // The cache outlives the call, so values read for an earlier object must not carry over.
    cache.Reset(slots_);
    std::string why;
    int32_t index = 0;
    for (const CCompiledLine& line : lines_) {
      ++index;
      if (!line.AppendTo(obj, options, out.text, why, &cache)) {
        failures.push_back(ExpansionFailure{index, why});
        why.clear();
      }
      // A failed line appended nothing, yet still gets its ending.
      out.text += "\r\n";
      out.ends.push_back(out.text.size());
    }
    return true;
  } catch (...) {
    return false;
  }
}

}  // namespace quorvex
