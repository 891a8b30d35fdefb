/*
 * Compares two versions of a component and renders the outcome as text, JSON or Markdown.
 * CompareProjects reads both sides into plain interface values and fills a CompatReport with their
 * differences and warnings. The three formatters only read that report, so they can run in any
 * order, and a caller may change the file names in it before formatting.
 */
#include "compat/compat_report.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "compat/binary_interface.h"
#include "model/type_library_source.h"

namespace quorvex {

// Relies on the numeric values of Impact rising with severity; reordering the enumerators would
// change what counts as worse. A report without differences gives false at every level.
bool CompatReport::Holds(Impact level) const {
  return std::any_of(differences.begin(), differences.end(),
                     [level](const Difference& d) { return static_cast<int>(d.impact) >= static_cast<int>(level); });
}

CompatReport CompareProjects(const std::string& before, const std::string& after) {
  CompatReport report;
  report.before = before;
  report.after = after;
  auto read = [](const std::string& file) {
    // Each side picks its reader on its own, so a project can be compared with a compiled file.
    return typelib::IsCompiledFile(file) ? ReadBinaryInterface(file) : ReadInterface(file);
  };
  const ApiProject old = read(before);
  const ApiProject now = read(after);
  report.differences = CompareInterfaces(old, now);
  report.warnings = old.warnings;
  report.warnings.insert(report.warnings.end(), now.warnings.begin(), now.warnings.end());
  return report;
}

namespace {

std::string Where(const Difference& d) {
  return d.line > 0 ? d.file + ":" + std::to_string(d.line) : d.file;
}

std::string Values(const Difference& d) {
  // When one side is empty, only the other is printed, without an arrow.
  if (d.before.empty()) return Quote(d.after, 200);
  if (d.after.empty()) return Quote(d.before, 200);
  return Quote(d.before, 200) + " -> " + Quote(d.after, 200);
}

size_t CountOf(const CompatReport& report, Impact impact) {
  return static_cast<size_t>(std::count_if(report.differences.begin(), report.differences.end(),
                                           [impact](const Difference& d) { return d.impact == impact; }));
}

// A table cell: no line breaks, and "|" cannot end the cell.
std::string Cell(std::string text) {
  std::string out;
  for (char c : text) {
    // Each character is handled alone, so "a|b\r\nc" becomes "a\|b  c", with one space for each of
    // the two line-break characters. A backtick becomes an apostrophe because FormatMarkdown puts
    // the item between backticks, and another one would close that span early.
    if (c == '\r' || c == '\n') out += ' ';
    else if (c == '|') out += "\\|";
    else if (c == '`') out += '\'';
    else out += c;
  }
  return out;
}

}  // namespace

std::string FormatText(const CompatReport& report) {
  std::string out;
  for (const Difference& d : report.differences)
    out += Where(d) + ": " + ImpactName(d.impact) + ": " + d.item + ": " + d.change + ": " + Values(d) + "\n";
  for (const Diagnostic& w : report.warnings) out += w.Format() + "\n";
  return out;
}

std::string FormatJson(const CompatReport& report) {
  nlohmann::json differences = nlohmann::json::array();
  for (const Difference& d : report.differences) {
    nlohmann::json entry = {{"impact", ImpactName(d.impact)}, {"item", d.item}, {"change", d.change},
                            {"before", d.before}, {"after", d.after}, {"file", d.file}};
    if (d.line > 0) entry["line"] = d.line;
    differences.push_back(std::move(entry));
  }
  nlohmann::json warnings = nlohmann::json::array();
  for (const Diagnostic& w : report.warnings) warnings.push_back(w.Format());
  nlohmann::json out = {{"before", report.before},
                        {"after", report.after},
                        {"counts",
                         {{"break", CountOf(report, Impact::Break)},
                          {"source", CountOf(report, Impact::Source)},
                          {"compatible", CountOf(report, Impact::Compatible)}}},
                        {"differences", differences},
                        {"warnings", warnings}};
  // Bytes that are not valid UTF-8 come out as U+FFFD; with the library's default handler dump
  // would throw and there would be no report at all.
  return out.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

std::string FormatMarkdown(const CompatReport& report) {
  const size_t breaks = CountOf(report, Impact::Break), sources = CountOf(report, Impact::Source),
               compatible = CountOf(report, Impact::Compatible);
  std::string out = "### Binary compatibility\n\n";
  if (breaks > 0)
    out += "**" + std::to_string(breaks) + " breaking change" + (breaks == 1 ? "" : "s") +
           "**: compiled clients of this component will fail.\n\n";
  else
    out += "No breaking change: compiled clients keep working.\n\n";
  out += "| impact | item | change | old | new | where |\n|---|---|---|---|---|---|\n";
  // One pass over the list per level groups the rows worst first and keeps the report's order
  // within a level: compatible, break, source, break comes out as break, break, source,
  // compatible.
  for (Impact level : {Impact::Break, Impact::Source, Impact::Compatible})
    for (const Difference& d : report.differences)
      if (d.impact == level)
        out += "| " + std::string(ImpactName(d.impact)) + " | `" + Cell(d.item) + "` | " + Cell(d.change) + " | " +
               Cell(d.before) + " | " + Cell(d.after) + " | " + Cell(Where(d)) + " |\n";
  out += "\n" + std::to_string(breaks) + " break, " + std::to_string(sources) + " source, " +
         std::to_string(compatible) + " compatible.\n";
  if (!report.warnings.empty()) {
    out += "\nNot compared:\n\n";
    for (const Diagnostic& w : report.warnings) out += "- " + Cell(w.Format()) + "\n";
  }
  return out;
}

}  // namespace quorvex
