#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "writer/expansion_nodes.h"
#include "writer/placeholder_expansion.h"
#include "writer/value_cache.h"

namespace quorvex {

class CModelObject;

// One template line prepared once for the many expansions a run makes of
// it. A line without "$" and "%" is written as it stands. A line whose
// placeholders and conditional forms are all well formed, each kept part
// complete in itself, is kept as a tree: literal runs, placeholder names
// and forms with their alternatives and parts, so that an expansion reads
// each value once and appends it. Expanding a kept part when its form is
// decided gives what the engine's next pass gives, since such a part holds
// every mark its forms need. Every other line keeps its nodes for the
// expansion engine, which then no longer splits it per expansion. A line
// expands exactly as ExpandLine expands its text: a placeholder that cannot
// be read hands the line to the engine, whose result and reason stand.
class CCompiledLine {
 public:
  // `slots`, when given, numbers the property names of the line among
  // those of its section, for a CValueCache.
  explicit CCompiledLine(std::string text, CNameSlots* slots = nullptr);

  // Appends the expansion of the line for `obj` to `out`. False when the
  // line is written empty as ExpandLine writes it; then `why` says why and
  // nothing is appended. `cache`, when given, holds the values read for
  // `obj` during this expansion of the section.
  bool AppendTo(const CModelObject* obj, const ExpansionOptions& options, std::string& out, std::string& why,
                CValueCache* cache = nullptr) const;
  const std::string& Text() const { return text_; }
  // Whether the line is kept as a tree (else as it stands, or for the engine).
  bool IsTree() const { return kind_ == Kind::Tree; }

 private:
  enum class Kind { Literal, Tree, Engine };
  // A stretch of the line's text.
  struct Span {
    uint32_t start = 0;
    uint32_t length = 0;
  };
  // One element of a sequence: template text, a placeholder, or a form.
  struct Element {
    enum Type : uint8_t { Text, Value, Form } type = Text;
    char op = 0;                  // Form: = ~ or !
    Span span;                    // Text: the text; Value, Form: the name
    uint32_t firstAlternative = 0;  // Form: its alternatives in alternatives_
    uint32_t alternatives = 0;
    int32_t thenPart = -1;        // Form: sequences in sequences_; -1: none
    int32_t elsePart = -1;
    uint32_t slot = CNameSlots::kNone;  // Value, Form: the name's slot
  };
  using Sequence = std::vector<Element>;

  class Parser;
  struct Reading {
    const CModelObject* obj;
    const ExpansionOptions& options;
    CValueCache* cache;
  };
  bool AppendSequence(int32_t sequence, const Reading& reading, std::string& out) const;
  bool Holds(const Element& form, const Reading& reading) const;
  // The text of the element's property, through the cache when there is
  // one; it may lie in `scratch`.
  std::optional<std::string_view> Value(const Element& element, const Reading& reading, std::string& scratch) const;
  bool AppendByEngine(const CModelObject* obj, const ExpansionOptions& options, std::string& out,
                      std::string& why) const;
  std::string_view View(Span span) const { return std::string_view(text_).substr(span.start, span.length); }

  std::string text_;
  Kind kind_ = Kind::Literal;
  std::vector<Sequence> sequences_;  // Tree: the line is sequence 0
  std::vector<Span> alternatives_;
  int32_t depth_ = 0;                // Tree: forms nested in forms, at most
  expansion::SplitLine split_;       // every line with a "$" or "%"
};

}  // namespace quorvex
