#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "components/string_list.h"

namespace quorvex {

class CModelObject;

// Expansion of placeholders ($Name%) and conditional forms
// ($Name=a|b?then:else%, with the operators = ~ !) in template lines.
//
// Property values are text: a "$" or "%" that a value brings into a line is
// written as it stands and never expanded. Only the template's own
// characters count as marks, so the count rule ("$" and "%" in equal
// numbers) and the passes see the template's text alone. A kept then- or
// else-part is template text and is expanded in the next pass.

struct ExpansionOptions {
  // Write property values with & < > " as entities (markup output).
  bool escapeMarkup = false;
  // When set, property values are written through this instead (it wins
  // over escapeMarkup): the escaping of the file's kind, see value_escape.h.
  std::string (*escape)(std::string) = nullptr;
  // The largest number of passes over one line; each level of nested
  // conditional forms costs one pass. A line that needs more is written empty.
  int32_t maxPasses = 100000;
};

// The expansion of one line against `obj` (nullptr: no object). Empty when
// the counts of "$" and "%" differ, a placeholder cannot be read, a form is
// incomplete, or the expansion cannot come to an end; then `why`, when
// given, says which in a few words (it is left alone otherwise).
std::string ExpandLine(std::string_view sLine, const CModelObject* obj, const ExpansionOptions& options = {},
                       std::string* why = nullptr);

// A line of a list that was written empty because it could not be expanded.
struct ExpansionFailure {
  int32_t index;  // 1-based, in the list
  std::string why;
};

// Replaces every line of `lines` by its expansion; each line that could not
// be expanded is added to `failures` when given. False when a failure
// stopped it; the lines already done keep their new text.
bool ExpandLines(CStringList& lines, const CModelObject* obj, const ExpansionOptions& options = {},
                 std::vector<ExpansionFailure>* failures = nullptr);

}  // namespace quorvex
