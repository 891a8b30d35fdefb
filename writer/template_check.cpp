/*
 * Finds template heads that look like misspelt walk steps and warns about them, naming the closest
 * step. Each head that is not a step is folded and measured against the whole list of steps by
 * edit distance; the same list also tells whether a template has a section for one of them.
 */
#include "writer/template_check.h"

#include <algorithm>
#include <vector>

#include "components/text.h"

namespace quorvex {

const std::array<std::string_view, 25> kWalkSteps = {
    "StartProject", "EndProject",     "StartClasses", "EndClasses",   "StartStructures",
    "EndStructures", "StartEnums",    "EndEnums",     "StartClass",   "EndClass",
    "StartMember",  "EndMember",      "Parameter",    "StartStructure", "EndStructure",
    "Element",      "StartEnum",      "EndEnum",      "Constant",
    "IndexClass",   "IndexMember",    "DeclaredStructure", "DeclaredEnum", "IndexStructure", "IndexEnum"};

namespace {

// Edits (insert, delete, replace, swap of neighbours) between two folded
// names, or `limit` + 1 once it is clearly more than `limit`.
size_t Distance(std::string_view a, std::string_view b, size_t limit) {
  // The difference in length is the least number of edits needed, so the table can be skipped when
  // that alone is over the limit.
  if ((a.size() > b.size() ? a.size() - b.size() : b.size() - a.size()) > limit) return limit + 1;
  const size_t n = a.size(), m = b.size();
  std::vector<std::vector<size_t>> d(n + 1, std::vector<size_t>(m + 1));
  for (size_t i = 0; i <= n; ++i) d[i][0] = i;
  for (size_t j = 0; j <= m; ++j) d[0][j] = j;
  for (size_t i = 1; i <= n; ++i)
    for (size_t j = 1; j <= m; ++j) {
      const size_t cost = a[i - 1] == b[j - 1] ? 0 : 1;
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + cost});
      // Two swapped neighbours count as one edit instead of two replacements.
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
    }
  return d[n][m];
}

bool IsWalkStep(std::string_view name) {
  return std::any_of(kWalkSteps.begin(), kWalkSteps.end(),
                     [&](std::string_view step) { return text::EqualsNoCase(step, name); });
}

}  // namespace

bool HoldsWalkStep(const CTemplateSections& sections) {
  // GetSectionKind folds the name it is given, so letter case needs no care here.
  return std::any_of(kWalkSteps.begin(), kWalkSteps.end(),
                     [&](std::string_view step) { return sections.GetSectionKind(step) != secNone; });
}

void WarnNearMisses(const CTemplateSections& sections, const std::string& templateFile, Diagnostics& diagnostics) {
  constexpr size_t kLimit = 2;
  for (const CTemplateSections::HeadLine& head : sections.HeadLines()) {
    // Names far longer than any step cannot be near one; no work for them.
    if (head.name.size() > 20 || IsWalkStep(head.name)) continue;
    const std::string folded = text::Fold(head.name);
    std::string_view best;
    size_t bestDistance = kLimit + 1;
    for (std::string_view step : kWalkSteps) {
      const size_t d = Distance(folded, text::Fold(step), kLimit);
      // On a tie the earlier step stays: "StartClasse" is one edit from both StartClasses and
      // StartClass, and StartClasses is listed first.
      if (d < bestDistance) {
        bestDistance = d;
        best = step;
      }
    }
    if (bestDistance <= kLimit)
      diagnostics.Warn(templateFile, head.line,
                       "section " + Quote(head.name) + " is no walk step and is never written; did you mean " +
                           std::string(best) + "?");
  }
}

}  // namespace quorvex
