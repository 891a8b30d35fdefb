#include "writer/placeholder_expansion.h"

#include <array>
#include <functional>
#include <optional>
#include <unordered_map>
#include <vector>

#include "components/diagnostics.h"
#include "components/text.h"
#include "model/model_object.h"
#include "writer/expansion_nodes.h"
#include "writer/markup_escape.h"
#include "writer/wildcard.h"

namespace quorvex {

// The line under expansion is a list of nodes in the order of the line: one
// per mark character ($ % = ~ ! ? : |) and one per run of other template
// text between them; a placeholder's "$" node turns into a node that
// holds the property value, so values are one opaque node each and are
// never marks. Every pass works as if it ran over the whole line from its
// first character, but it only visits what can change: the parts that the
// previous pass kept (everything else was seen by that pass and holds no
// "$" that a pass could act on). Each template "$" knows the "%" that
// balances it, so a form's closing mark and else mark are found by jumping
// over the inner forms. A splice never removes a "%" whose "$" stays in the
// line, so these links stay right for every "$" still there; a deep
// nesting costs one small step per level and no recursion.
namespace {

using expansion::kEnd;
using expansion::Node;
using expansion::IsMark;

// A stretch of the line that the next pass visits: nodes first..last.
struct Region {
  int32_t first;
  int32_t last;
};

// The nodes of a template line depend on its text alone, and a run expands
// the same few hundred lines over and over: each distinct line is split once
// and its nodes copied after. The cache holds a bounded amount, so a huge or
// hostile template costs no more than splitting its lines every time.
class NodeCache {
 public:
  using Entry = expansion::SplitLine;

  const Entry* Find(std::string_view line) const {
    auto it = entries_.find(line);
    return it == entries_.end() ? nullptr : &it->second;
  }
  void Add(std::string_view line, const Entry& entry) {
    const size_t cost = line.size() + entry.nodes.size() * sizeof(Node);
    if (bytes_ + cost > kMaxBytes) return;
    bytes_ += cost;
    entries_.emplace(std::string(line), entry);
  }

 private:
  static constexpr size_t kMaxBytes = size_t{1} << 20;
  text::TextMap<Entry> entries_;
  size_t bytes_ = 0;
};

class NodeLine {
 public:
  // Makes the nodes of `s`, reusing the buffers of the previous line.
  void Load(std::string_view s) {
    if (const NodeCache::Entry* known = cache_.Find(s)) {
      LoadSplit(s, *known);
      return;
    }
    Reset(s);
    expansion::SplitNodes(s, split_, open_);
    Adopt();
    cache_.Add(s, split_);
  }
  // Takes the nodes of `s` as split before.
  void LoadSplit(std::string_view s, const expansion::SplitLine& split) {
    Reset(s);
    nodes_ = split.nodes;
    dollars_ = split.dollars;
    percents_ = split.percents;
    first_ = nodes_.empty() ? kEnd : 0;
  }

  int32_t Last() const { return static_cast<int32_t>(nodes_.size()) - 1; }

  int32_t First() const { return first_; }
  int32_t Next(int32_t i) const { return At(i).next; }
  int32_t Prev(int32_t i) const { return At(i).prev; }
  int32_t Match(int32_t i) const { return At(i).match; }
  char Char(int32_t i) const { return At(i).c; }
  bool Is(int32_t i, char c) const { return At(i).value == kEnd && At(i).c == c; }
  // A template "%" or operator: what ends a placeholder's name.
  bool EndsName(int32_t i) const {
    const Node& node = At(i);
    return node.value == kEnd && (node.c == '%' || node.c == '=' || node.c == '~' || node.c == '!');
  }
  size_t Dollars() const { return dollars_; }
  size_t Percents() const { return percents_; }

  // The text of the nodes from `a` up to, not including, `b`.
  std::string Text(int32_t a, int32_t b) const {
    std::string out;
    for (int32_t i = a; i != b && i != kEnd; i = Next(i)) Append(out, i);
    return out;
  }
  std::string Text() const {
    size_t size = 0;
    for (int32_t i = first_; i != kEnd; i = Next(i)) size += NodeText(i).size();
    std::string out;
    out.reserve(size);
    for (int32_t i = first_; i != kEnd; i = Next(i)) Append(out, i);
    return out;
  }
  // The same text as a view when it is no node or one node, as names and
  // alternatives mostly are; otherwise it is built in `scratch`.
  std::string_view TextView(int32_t a, int32_t b, std::string& scratch) const {
    if (a == b) return {};
    if (Next(a) == b) return NodeText(a);
    scratch = Text(a, b);
    return scratch;
  }

  // Removes the nodes from `a` to `b`, both included.
  void Erase(int32_t a, int32_t b) {
    int32_t before = Prev(a), after = Next(b);
    for (int32_t i = a;; i = Next(i)) {
      Tally(i);
      if (i == b) break;
    }
    if (before == kEnd)
      first_ = after;
    else
      Mut(before).next = after;
    if (after != kEnd) Mut(after).prev = before;
  }

  // Turns the template "$" node `i` into a node that holds `value`.
  void MakeValue(int32_t i, std::string value) {
    Tally(i);
    Mut(i).value = static_cast<int32_t>(values_.size());
    values_.push_back(std::move(value));
  }

 private:
  void Reset(std::string_view s) {
    text_ = s;
    // A buffer grown by one huge line is not kept for the ordinary ones.
    const size_t keep = 4 * s.size() + 256;
    if (nodes_.capacity() > keep) std::vector<Node>().swap(nodes_);
    if (split_.nodes.capacity() > keep) std::vector<Node>().swap(split_.nodes);
    if (values_.capacity() > keep) std::vector<std::string>().swap(values_);
    if (open_.capacity() > keep) std::vector<int32_t>().swap(open_);
    values_.clear();
  }
  // Takes the line just split into split_ as the line under expansion.
  void Adopt() {
    nodes_ = split_.nodes;
    dollars_ = split_.dollars;
    percents_ = split_.percents;
    first_ = nodes_.empty() ? kEnd : 0;
  }

  const Node& At(int32_t i) const { return nodes_[static_cast<size_t>(i)]; }
  Node& Mut(int32_t i) { return nodes_[static_cast<size_t>(i)]; }
  std::string_view NodeText(int32_t i) const {
    const Node& node = At(i);
    if (node.value == kEnd) return text_.substr(static_cast<size_t>(node.start), static_cast<size_t>(node.length));
    return values_[static_cast<size_t>(node.value)];
  }
  void Append(std::string& out, int32_t i) const { out.append(NodeText(i)); }
  // Counts a template mark out of the line.
  void Tally(int32_t i) {
    if (Is(i, '$')) --dollars_;
    if (Is(i, '%')) --percents_;
  }

  std::string_view text_;
  std::vector<Node> nodes_;
  std::vector<std::string> values_;
  std::vector<int32_t> open_;  // the "$" nodes not yet balanced, while splitting
  expansion::SplitLine split_;  // the line split last, as the cache keeps it
  NodeCache cache_;
  int32_t first_ = kEnd;
  size_t dollars_ = 0;
  size_t percents_ = 0;
};

std::optional<std::string> ReadProperty(const CModelObject* obj, std::string_view name) {
  if (obj == nullptr || name.empty()) return std::nullopt;
  return obj->GetPropertyText(name);
}

bool Holds(char op, std::string_view value, std::string_view alternative) {
  if (op == '=') return text::EqualsNoCase(value, alternative);
  if (op == '~') return WildcardMatch(value, alternative);
  return !text::EqualsNoCase(value, alternative);
}

// The form's test: its operator `q` against each alternative between `q`
// and the "?" `r`, cut at every "|"; an empty text gives none.
bool TestCondition(const CModelObject* obj, const NodeLine& line, int32_t p, int32_t q, int32_t r) {
  std::string scratch;
  std::optional<std::string> value = ReadProperty(obj, line.TextView(line.Next(p), q, scratch));
  if (!value) return false;
  const char op = line.Char(q);
  int32_t start = line.Next(q);
  if (start == r) return false;
  for (int32_t i = start;; i = line.Next(i)) {
    if (i == r || line.Is(i, '|')) {
      if (Holds(op, *value, line.TextView(start, i, scratch))) return true;
      if (i == r) return false;
      start = line.Next(i);
    }
  }
}

enum class PassResult { Unchanged, Changed, Failed };

class Pass {
 public:
  Pass(NodeLine& line, const CModelObject* obj, const ExpansionOptions& options, std::string* why)
      : line_(line), obj_(obj), options_(options), why_(why) {}

  // Visits `regions` in order; what this pass keeps is the next pass's regions.
  PassResult Run(const std::vector<Region>& regions, std::vector<Region>& kept) {
    kept_ = &kept;
    bool changed = false;
    int32_t cur = line_.First();  // nothing before it is visited again
    for (const Region& region : regions) {
      if (cur == kEnd) break;
      if (region.last < cur) continue;
      int32_t i = region.first >= cur ? region.first : cur;
      while (i != kEnd && i <= region.last) {
        if (!line_.Is(i, '$')) {
          i = line_.Next(i);
          continue;
        }
        int32_t q = line_.Next(i);
        while (q != kEnd && !line_.EndsName(q)) q = line_.Next(q);
        // No end of the name: this "$" is left alone, and so is every later
        // one, since no "%", "=", "~" or "!" follows them either.
        if (q == kEnd) {
          if (!changed) Explain("a \"$\" has no \"%\" after it");
          return changed ? PassResult::Changed : PassResult::Unchanged;
        }
        std::optional<int32_t> next = line_.Is(q, '%') ? Placeholder(i, q) : Conditional(i, q);
        if (!next) return PassResult::Failed;
        changed = true;
        i = *next;
      }
      cur = i;
    }
    return changed ? PassResult::Changed : PassResult::Unchanged;
  }

 private:
  std::string Escaped(std::string value) const {
    if (options_.escape) return options_.escape(std::move(value));
    return options_.escapeMarkup ? EscapeMarkup(std::move(value)) : value;
  }

  // $name% at p..q: replaced by the property's text; the pass goes on after it.
  std::optional<int32_t> Placeholder(int32_t p, int32_t q) {
    std::string scratch;
    std::string_view name = line_.TextView(line_.Next(p), q, scratch);
    std::optional<std::string> value = ReadProperty(obj_, name);
    if (!value) {
      Explain(obj_ ? "no property " + Quote(name) + " to read" : "no object to read " + Quote(name) + " from");
      return std::nullopt;
    }
    line_.Erase(line_.Next(p), q);
    line_.MakeValue(p, Escaped(std::move(*value)));
    return line_.Next(p);
  }

  // The form whose "$" is at p and whose operator is at q: replaced by the
  // part it keeps, which the next pass visits; this pass goes on after it.
  std::optional<int32_t> Conditional(int32_t p, int32_t q) {
    int32_t r = line_.Next(q);
    while (r != kEnd && !line_.Is(r, '?')) r = line_.Next(r);
    if (r == kEnd) {
      Explain("a conditional form has no \"?\"");
      return std::nullopt;
    }
    // The closing "%" is the first one outside the inner forms; the else
    // mark the first ":" outside them.
    int32_t c = line_.Next(r), s = kEnd;
    while (c != kEnd && !line_.Is(c, '%')) {
      if (line_.Is(c, '$')) {
        int32_t m = line_.Match(c);
        if (m == kEnd) {  // never balanced: no closing mark
          Explain("a conditional form has no closing \"%\"");
          return std::nullopt;
        }
        c = line_.Next(m);
        continue;
      }
      if (s == kEnd && line_.Is(c, ':')) s = c;
      c = line_.Next(c);
    }
    if (c == kEnd) {
      Explain("a conditional form has no closing \"%\"");
      return std::nullopt;
    }

    bool holds = TestCondition(obj_, line_, p, q, r);
    int32_t keptFirst = holds ? line_.Next(r) : (s != kEnd ? line_.Next(s) : c);
    int32_t keptEnd = holds && s != kEnd ? s : c;  // the kept part ends before it
    int32_t after = line_.Next(c);
    if (keptFirst != keptEnd) kept_->push_back(Region{keptFirst, line_.Prev(keptEnd)});
    // The nodes before the kept part: the head up to the "?", and when the
    // test fails also the then-part and the else mark. Found before the first
    // Erase, which removes keptFirst when it is the closing "%".
    const int32_t headEnd = holds ? r : line_.Prev(keptFirst);

    line_.Erase(keptEnd, c);  // the else part with its mark, or the closing "%"
    line_.Erase(p, headEnd);
    return after;
  }

  void Explain(std::string why) {
    if (why_) *why_ = std::move(why);
  }

  NodeLine& line_;
  const CModelObject* obj_;
  const ExpansionOptions& options_;
  std::string* why_;
  std::vector<Region>* kept_ = nullptr;
};

// Most template lines hold no mark at all; they are written as they stand.
bool HoldsMarks(std::string_view line) {
  return line.find('$') != std::string_view::npos || line.find('%') != std::string_view::npos;
}

}  // namespace

namespace {

// The node buffers are kept from line to line: a run expands hundreds of
// thousands of lines, and their allocations would dominate.
struct ExpansionState {
  NodeLine line;
  std::vector<Region> regions, kept;
};

ExpansionState& State() {
  thread_local ExpansionState state;
  return state;
}

std::string Failed(std::string* why, const char* reason) {
  if (why) *why = reason;
  return {};
}

// The passes over the line loaded into `state`.
std::string ExpandLoaded(ExpansionState& state, const CModelObject* obj, const ExpansionOptions& options,
                         std::string* why) {
  NodeLine& line = state.line;
  std::vector<Region>& regions = state.regions;
  std::vector<Region>& kept = state.kept;
  regions.clear();
  if (line.First() != kEnd) regions.push_back(Region{line.First(), line.Last()});
  // Each pass that changes the line removes at least one template "$", so
  // the passes end; the limit keeps their number bounded all the same.
  for (int32_t pass = 0;; ++pass) {
    if (line.Dollars() != line.Percents()) return Failed(why, "the numbers of \"$\" and \"%\" differ");
    if (line.Dollars() == 0) return line.Text();
    if (pass >= options.maxPasses) return Failed(why, "its conditional forms are nested too deeply");
    kept.clear();
    std::string reason;
    if (Pass(line, obj, options, why ? &reason : nullptr).Run(regions, kept) != PassResult::Changed) {
      if (why) *why = reason.empty() ? "a \"$\" begins no placeholder" : reason;
      return {};
    }
    regions.swap(kept);
  }
}

}  // namespace

std::string ExpandLine(std::string_view sLine, const CModelObject* obj, const ExpansionOptions& options,
                       std::string* why) {
  if (!HoldsMarks(sLine)) return std::string(sLine);
  try {
    ExpansionState& state = State();
    state.line.Load(sLine);
    return ExpandLoaded(state, obj, options, why);
  } catch (...) {
    return Failed(why, "it could not be expanded");
  }
}

namespace expansion {

std::string ExpandSplitLine(std::string_view line, const SplitLine& split, const CModelObject* obj,
                            const ExpansionOptions& options, std::string* why) {
  if (!HoldsMarks(line)) return std::string(line);
  try {
    ExpansionState& state = State();
    state.line.LoadSplit(line, split);
    return ExpandLoaded(state, obj, options, why);
  } catch (...) {
    return Failed(why, "it could not be expanded");
  }
}

}  // namespace expansion

bool ExpandLines(CStringList& lines, const CModelObject* obj, const ExpansionOptions& options,
                 std::vector<ExpansionFailure>* failures) {
  try {
    int32_t index = 0;
    for (CStringItem& item : lines) {
      ++index;
      if (!HoldsMarks(item.Value)) continue;
      std::string why;
      item.Value = ExpandLine(item.Value, obj, options, failures ? &why : nullptr);
      if (!why.empty()) failures->push_back(ExpansionFailure{index, why});
    }
    return true;
  } catch (...) {
    return false;
  }
}

}  // namespace quorvex
