#pragma once

#include <string>
#include <vector>

#include "compat/compare.h"
#include "components/diagnostics.h"

namespace quorvex {

// The comparison of two versions of a component: its differences, worst
// first within each item, and what could not be read on either side.
struct CompatReport {
  std::string before;  // the old project file, as named by the caller
  std::string after;
  std::vector<Difference> differences;
  std::vector<Diagnostic> warnings;

  // Whether a difference of `level` or worse was found.
  bool Holds(Impact level) const;
};

// Reads both versions and compares their public interfaces. Either may be a
// project file or a compiled component (DLL, OCX, EXE or .tlb). A module
// file missing on one side is a warning, and its items are not compared.
CompatReport CompareProjects(const std::string& before, const std::string& after);

// One line per difference: "FILE:LINE: break: Shape.Area(r): parameter type
// changed: "Double" -> "Single"", then the warnings.
std::string FormatText(const CompatReport& report);
// The report as JSON.
std::string FormatJson(const CompatReport& report);
// A Markdown summary and table, for a pull-request comment.
std::string FormatMarkdown(const CompatReport& report);

}  // namespace quorvex
