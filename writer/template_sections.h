#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "components/string_list.h"

namespace quorvex {

// How a section's lines are routed to output files.
enum SectionKindConstants : int32_t {
  secNone = 0,    // no head of the name: nothing is written
  secInline = 1,  // "@" head: the file of the nearest enclosing level
  secFile = 2,    // "#" head: a file named after the callback's item
};

// A loaded template and the index of its section heads. A head is a line
// that is "#" or "@" followed directly by a name; its body runs up to the
// next line that begins with "#" or "@". The first head of a name, in file
// order, decides the kind and the lines; later heads of that name are never
// reached. A head "#Name > FILE" (or "@Name > FILE") is a file-named
// section: the step Name writes it into FILE, in addition to its own
// section; a step may have any number of them. The index is built once, so
// lookups cost no scan of the template.
class CTemplateSections {
 public:
  CTemplateSections() = default;
  explicit CTemplateSections(std::shared_ptr<const CStringList> lines);

  // Copies of the body lines of section `sName` (letter case ignored), in
  // file order; empty when there is no such head or the body is empty;
  // nullptr for an empty name.
  std::shared_ptr<CStringList> GetSectionLines(std::string_view sName) const;
  // The kind of the first head of `sName`; secNone for none or an empty name.
  SectionKindConstants GetSectionKind(std::string_view sName) const;
  // The template line (1-based) of the first body line of `sName`; 0 when
  // there is no such head.
  int32_t FirstLine(std::string_view sName) const;

  // The file-named sections of step `sName` (letter case ignored), in file
  // order: the file as the head gives it, the body lines and the template
  // line of the first body line.
  struct NamedFileSection {
    std::string file;
    std::shared_ptr<CStringList> lines;
    int32_t firstLine;
  };
  std::vector<NamedFileSection> GetNamedFileSections(std::string_view sName) const;
  // Every file that a file-named section writes, each once, in file order.
  const std::vector<std::string>& NamedFiles() const { return namedFiles_; }

  // Every head line in file order: the name as written and its line.
  struct HeadLine {
    std::string name;
    int32_t line;
  };
  const std::vector<HeadLine>& HeadLines() const { return headLines_; }

 private:
  struct Head {
    SectionKindConstants kind;
    int32_t first;  // first body line, 1-based
    int32_t last;   // last body line; last < first for an empty body
  };
  const Head* Find(std::string_view sName) const;

  std::shared_ptr<const CStringList> lines_;
  std::unordered_map<std::string, Head> heads_;  // key: the name, case folded
  struct NamedHead {
    std::string file;
    Head head;
  };
  std::unordered_map<std::string, std::vector<NamedHead>> namedHeads_;  // key as above
  std::vector<std::string> namedFiles_;
  std::vector<HeadLine> headLines_;
};

}  // namespace quorvex
