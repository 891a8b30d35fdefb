#include "writer/compiled_line.h"

#include <optional>
#include <utility>

#include "components/text.h"
#include "model/model_object.h"
#include "writer/markup_escape.h"
#include "writer/value_escape.h"
#include "writer/wildcard.h"

namespace quorvex {

namespace {

using expansion::kEnd;
using expansion::Node;

bool EndsName(const Node& node) { return node.c == '%' || node.c == '=' || node.c == '~' || node.c == '!'; }

std::optional<std::string_view> Read(const CModelObject* obj, std::string_view name, std::string& scratch) {
  if (obj == nullptr || name.empty()) return std::nullopt;
  const PropertyTextRead read = TextOf(obj->GetProperty(name), scratch);
  if (read.kind != PropertyTextRead::Text) return std::nullopt;
  return read.text;
}

// Appends a value as the options write it, as the engine's Escaped does.
void AppendValue(const ExpansionOptions& options, std::string_view value, std::string& out) {
  if (options.escape)
    AppendEscaped(options.escape, value, out);
  else if (options.escapeMarkup)
    AppendEscapedMarkup(out, value);
  else
    out += value;
}

}  // namespace

// Reads the nodes of a line into sequences, scanning for each form's marks
// as a pass of the engine scans for them; any element that such a scan
// would take beyond the part being read (or that the engine would not
// expand) fails the reading, and the line is left to the engine.
class CCompiledLine::Parser {
 public:
  static constexpr int32_t kMaxDepth = 32;

  Parser(CCompiledLine& line, CNameSlots* slots) : line_(line), nodes_(line.split_.nodes), slots_(slots) {}

  // The sequence of the nodes first..end-1, its index; -1 on failure.
  int32_t Sequence(int32_t first, int32_t end, int32_t depth) {
    // Deeper nesting is left to the engine, whose passes need no stack.
    if (depth > kMaxDepth) return -1;
    if (depth > line_.depth_) line_.depth_ = depth;
    CCompiledLine::Sequence elements;
    for (int32_t i = first; i < end;) {
      const Node& node = At(i);
      if (node.c == '%') return -1;  // a "%" that closes nothing here
      if (node.c != '$') {
        AddText(elements, node);
        ++i;
        continue;
      }
      // The name: one run of text, ended by "%" or an operator.
      if (i + 2 >= end || At(i + 1).c != 0 || !EndsName(At(i + 2))) return -1;
      Element element;
      element.span = SpanOf(At(i + 1));
      if (slots_) element.slot = slots_->SlotOf(line_.View(element.span));
      if (At(i + 2).c == '%') {
        element.type = Element::Value;
        elements.push_back(element);
        i += 3;
        continue;
      }
      const int32_t next = Form(element, i + 2, end, depth);
      if (next < 0) return -1;
      elements.push_back(element);
      i = next;
    }
    line_.sequences_.push_back(std::move(elements));
    return static_cast<int32_t>(line_.sequences_.size()) - 1;
  }

 private:
  // The form whose operator is at q: its alternatives up to the "?", its
  // then part up to the else mark or the closing "%", its else part. The
  // node after the closing "%"; -1 on failure.
  int32_t Form(Element& form, int32_t q, int32_t end, int32_t depth) {
    form.type = Element::Form;
    form.op = At(q).c;
    int32_t r = q + 1;
    while (r < end && At(r).c != '?') {
      if (At(r).c != 0 && At(r).c != '|') return -1;
      ++r;
    }
    if (r >= end) return -1;
    Alternatives(form, q + 1, r);
    // The closing "%" is the first one outside the inner forms, found over
    // the balance links; the else mark the first ":" outside them.
    int32_t c = r + 1, s = kEnd;
    while (c < end && At(c).c != '%') {
      if (At(c).c == '$') {
        const int32_t m = At(c).match;
        if (m == kEnd) return -1;
        c = m + 1;
        continue;
      }
      if (s == kEnd && At(c).c == ':') s = c;
      ++c;
    }
    if (c >= end) return -1;
    form.thenPart = Sequence(r + 1, s == kEnd ? c : s, depth + 1);
    if (form.thenPart < 0) return -1;
    if (s != kEnd) {
      form.elsePart = Sequence(s + 1, c, depth + 1);
      if (form.elsePart < 0) return -1;
    }
    return c + 1;
  }

  // The texts between the operator and the "?" `r`, cut at every "|"; an
  // empty text gives none.
  void Alternatives(Element& form, int32_t first, int32_t r) {
    form.firstAlternative = static_cast<uint32_t>(line_.alternatives_.size());
    if (first == r) return;
    Span current{static_cast<uint32_t>(At(first).start), 0};
    for (int32_t i = first;; ++i) {
      if (i == r || At(i).c == '|') {
        line_.alternatives_.push_back(current);
        ++form.alternatives;
        if (i == r) return;
        current = Span{static_cast<uint32_t>(At(i).start + 1), 0};
        continue;
      }
      current.length += static_cast<uint32_t>(At(i).length);
    }
  }

  void AddText(CCompiledLine::Sequence& elements, const Node& node) {
    const Span span = SpanOf(node);
    if (!elements.empty() && elements.back().type == Element::Text &&
        elements.back().span.start + elements.back().span.length == span.start) {
      elements.back().span.length += span.length;  // runs of template text are one element
      return;
    }
    Element text;
    text.span = span;
    elements.push_back(text);
  }

  static Span SpanOf(const Node& node) {
    return Span{static_cast<uint32_t>(node.start), static_cast<uint32_t>(node.length)};
  }
  const Node& At(int32_t i) const { return nodes_[static_cast<size_t>(i)]; }

  CCompiledLine& line_;
  const std::vector<Node>& nodes_;
  CNameSlots* slots_;
};

CCompiledLine::CCompiledLine(std::string text, CNameSlots* slots) : text_(std::move(text)) {
  if (text_.find_first_of("$%") == std::string::npos) return;  // Kind::Literal
  std::vector<int32_t> open;
  expansion::SplitNodes(text_, split_, open);
  kind_ = Kind::Engine;
  // The line is sequence 0; its parts are read, and pushed, before it, so
  // its place is held and it is moved there at the end.
  sequences_.emplace_back();
  Parser parser(*this, slots);
  const int32_t top = parser.Sequence(0, static_cast<int32_t>(split_.nodes.size()), 0);
  if (top < 0) {
    sequences_.clear();
    alternatives_.clear();
    return;
  }
  sequences_.front() = std::move(sequences_[static_cast<size_t>(top)]);
  sequences_.pop_back();
  kind_ = Kind::Tree;
}

bool CCompiledLine::AppendTo(const CModelObject* obj, const ExpansionOptions& options, std::string& out,
                             std::string& why, CValueCache* cache) const {
  if (kind_ == Kind::Literal) {
    out += text_;
    return true;
  }
  // Each level of forms costs the engine one pass.
  if (kind_ == Kind::Tree && depth_ + 1 < options.maxPasses) {
    const size_t start = out.size();
    if (AppendSequence(0, Reading{obj, options, cache}, out)) return true;
    out.resize(start);
  }
  return AppendByEngine(obj, options, out, why);
}

std::optional<std::string_view> CCompiledLine::Value(const Element& element, const Reading& reading,
                                                     std::string& scratch) const {
  if (reading.cache) return reading.cache->Read(element.slot, reading.obj, View(element.span), scratch);
  return Read(reading.obj, View(element.span), scratch);
}

bool CCompiledLine::AppendSequence(int32_t sequence, const Reading& reading, std::string& out) const {
  for (const Element& element : sequences_[static_cast<size_t>(sequence)]) {
    switch (element.type) {
      case Element::Text: out += View(element.span); break;
      case Element::Value: {
        std::string scratch;
        const std::optional<std::string_view> value = Value(element, reading, scratch);
        if (!value) return false;
        AppendValue(reading.options, *value, out);
        break;
      }
      case Element::Form: {
        const int32_t kept = Holds(element, reading) ? element.thenPart : element.elsePart;
        if (kept >= 0 && !AppendSequence(kept, reading, out)) return false;
        break;
      }
    }
  }
  return true;
}

// The form's test: its operator against each alternative; a property that
// cannot be read passes none.
bool CCompiledLine::Holds(const Element& form, const Reading& reading) const {
  std::string scratch;
  const std::optional<std::string_view> value = Value(form, reading, scratch);
  if (!value) return false;
  for (uint32_t k = 0; k < form.alternatives; ++k) {
    const std::string_view alternative = View(alternatives_[form.firstAlternative + k]);
    bool holds = false;
    if (form.op == '=')
      holds = text::EqualsNoCase(*value, alternative);
    else if (form.op == '~')
      holds = WildcardMatch(*value, alternative);
    else
      holds = !text::EqualsNoCase(*value, alternative);
    if (holds) return true;
  }
  return false;
}

bool CCompiledLine::AppendByEngine(const CModelObject* obj, const ExpansionOptions& options, std::string& out,
                                   std::string& why) const {
  std::string reason;
  std::string text = expansion::ExpandSplitLine(text_, split_, obj, options, &reason);
  if (!reason.empty()) {
    why = std::move(reason);
    return false;
  }
  out += text;
  return true;
}

}  // namespace quorvex
