// A differential test: the expansion must give, for any line, what a direct
// transcription of the rules gives, pass by pass over the whole line. The
// transcription below is slow (every pass rescans the line) but plain.

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include "components/text.h"
#include "fake_model_object.h"
#include "model/model_object.h"
#include "model/property_table.h"
#include "writer/compiled_line.h"
#include "writer/compiled_section.h"
#include "writer/markup_escape.h"
#include "writer/placeholder_expansion.h"
#include "writer/run_object.h"
#include "writer/wildcard.h"

using namespace quorvex;

namespace reference {

// A line under expansion: its bytes, and for each byte whether it came from
// a property value. Only template bytes can be marks. All marks are ASCII,
// so byte positions serve where the language counts characters.
class MarkedLine {
 public:
  explicit MarkedLine(std::string_view s) : text_(s), value_(s.size(), 0) { Tally(0, text_.size(), +1); }

  size_t Size() const { return text_.size(); }
  const std::string& Text() const { return text_; }
  bool Is(size_t i, char c) const { return text_[i] == c && value_[i] == 0; }
  bool IsAnyOf(size_t i, std::string_view marks) const {
    return value_[i] == 0 && marks.find(text_[i]) != std::string_view::npos;
  }
  std::string Slice(size_t a, size_t b) const { return text_.substr(a, b - a); }

  // The template's own "$" and "%" in the line.
  size_t Dollars() const { return dollars_; }
  size_t Percents() const { return percents_; }

  // Replaces [a, b) by a property value, which never holds marks.
  void ReplaceByValue(size_t a, size_t b, std::string_view value) {
    Tally(a, b, -1);
    text_.replace(a, b - a, value);
    value_.replace(a, b - a, value.size(), 1);
  }
  // Replaces [a, b) by its own part [k, e), keeping what each byte is.
  void ReplaceByPart(size_t a, size_t b, size_t k, size_t e) {
    Tally(e, b, -1);
    Tally(a, k, -1);
    text_.erase(e, b - e);
    text_.erase(a, k - a);
    value_.erase(e, b - e);
    value_.erase(a, k - a);
  }

 private:
  // Counts the marks of [a, b) in (+1) or out (-1), so that a pass costs no
  // recount of the whole line.
  void Tally(size_t a, size_t b, int sign) {
    size_t dollars = 0, percents = 0;
    for (size_t i = a; i < b; ++i) {
      dollars += Is(i, '$') ? 1 : 0;
      percents += Is(i, '%') ? 1 : 0;
    }
    if (sign > 0) {
      dollars_ += dollars;
      percents_ += percents;
    } else {
      dollars_ -= dollars;
      percents_ -= percents;
    }
  }

  std::string text_;
  std::string value_;
  size_t dollars_ = 0;
  size_t percents_ = 0;
};

std::optional<std::string> ReadProperty(const CModelObject* obj, const std::string& name) {
  if (obj == nullptr || name.empty()) return std::nullopt;
  return obj->GetPropertyText(name);
}

// The alternatives between the operator and "?", cut at every "|"; an
// empty text gives none.
std::vector<std::string> Alternatives(const MarkedLine& line, size_t a, size_t b) {
  std::vector<std::string> out;
  if (a >= b) return out;
  size_t start = a;
  for (size_t i = a; i < b; ++i) {
    if (line.Is(i, '|')) {
      out.push_back(line.Slice(start, i));
      start = i + 1;
    }
  }
  out.push_back(line.Slice(start, b));
  return out;
}

bool TestCondition(const CModelObject* obj, const MarkedLine& line, size_t p, size_t q, size_t r) {
  std::optional<std::string> value = ReadProperty(obj, line.Slice(p + 1, q));
  if (!value) return false;
  char op = line.Text()[q];
  for (const std::string& alt : Alternatives(line, q + 1, r)) {
    bool holds = op == '=' ? text::EqualsNoCase(*value, alt)
               : op == '~' ? WildcardMatch(*value, alt)
                           : !text::EqualsNoCase(*value, alt);
    if (holds) return true;
  }
  return false;
}

enum class PassResult { Unchanged, Changed, Failed };

class Pass {
 public:
  Pass(MarkedLine& line, const CModelObject* obj, const ExpansionOptions& options)
      : line_(line), obj_(obj), options_(options) {}

  PassResult Run() {
    bool changed = false;
    size_t p = 0;
    while (p < line_.Size()) {
      if (!line_.Is(p, '$')) {
        ++p;
        continue;
      }
      size_t q = p + 1;
      while (q < line_.Size() && !line_.IsAnyOf(q, "%=~!")) ++q;
      // No end of the name: this "$" is left alone, and so is every later
      // one, since no "%", "=", "~" or "!" follows them either.
      if (q == line_.Size()) break;
      std::optional<size_t> next = line_.Is(q, '%') ? Placeholder(p, q) : Conditional(p, q);
      if (!next) return PassResult::Failed;
      p = *next;
      changed = true;
    }
    return changed ? PassResult::Changed : PassResult::Unchanged;
  }

 private:
  // $name% at p..q: replaced by the property's text; the pass goes on after it.
  std::optional<size_t> Placeholder(size_t p, size_t q) {
    std::optional<std::string> value = ReadProperty(obj_, line_.Slice(p + 1, q));
    if (!value) return std::nullopt;
    if (options_.escapeMarkup) *value = EscapeMarkup(std::move(*value));
    line_.ReplaceByValue(p, q + 1, *value);
    return p + value->size();
  }

  // The form whose "$" is at p and whose operator is at q: replaced by the
  // part it keeps, which the next pass expands; the pass goes on after it.
  std::optional<size_t> Conditional(size_t p, size_t q) {
    size_t r = q + 1;
    while (r < line_.Size() && !line_.Is(r, '?')) ++r;
    if (r == line_.Size()) return std::nullopt;
    // The closing "%" balances the "$" of the form; the else mark is the
    // first ":" outside any inner form.
    size_t depth = 1, c = r + 1, s = 0;
    bool hasElse = false;
    for (; c < line_.Size(); ++c) {
      if (line_.Is(c, '$')) {
        ++depth;
      } else if (line_.Is(c, '%')) {
        if (--depth == 0) break;
      } else if (depth == 1 && !hasElse && line_.Is(c, ':')) {
        s = c;
        hasElse = true;
      }
    }
    if (c == line_.Size()) return std::nullopt;
    size_t k = r + 1, e = c;  // the kept part [k, e)
    if (TestCondition(obj_, line_, p, q, r)) {
      if (hasElse) e = s;
    } else {
      k = hasElse ? s + 1 : c;
    }
    line_.ReplaceByPart(p, c + 1, k, e);
    return p + (e - k);
  }

  MarkedLine& line_;
  const CModelObject* obj_;
  const ExpansionOptions& options_;
};


std::string ReferenceExpandLine(std::string_view sLine, const CModelObject* obj, const ExpansionOptions& options) {
  try {
    MarkedLine line(sLine);
    // Each pass that changes the line removes at least one template "$", so
    // the passes end; the limit keeps their number bounded all the same.
    for (int32_t pass = 0;; ++pass) {
      size_t dollars = line.Dollars(), percents = line.Percents();
      if (dollars != percents) return {};
      if (dollars == 0) return line.Text();
      if (pass >= options.maxPasses) return {};
      if (Pass(line, obj, options).Run() != PassResult::Changed) return {};
    }
  } catch (...) {
    return {};
  }
}

}  // namespace reference

namespace {

using quorvex_test::FakeObject;

TEST(ExpansionReference, RandomLinesExpandAsTheRulesSay) {
  // Pieces that make forms, broken forms, values with marks and plain text.
  const std::vector<std::string> pieces = {"$", "%", "=", "~", "!", "?", ":", "|", "A", "B", "V", "N", "1", "2",
                                           "x", " ", "*", "$A%", "$V%", "$A=1?", "$B!1|2?", "$N~*?", "$V=", ":"};
  FakeObject obj{{"A", 1}, {"B", 2}, {"V", std::string("$A%:?|%$<&")}, {"N", std::string("Név")}};
  std::mt19937 random(20261222);
  std::uniform_int_distribution<size_t> piece(0, pieces.size() - 1);
  std::uniform_int_distribution<int> length(1, 24);
  ExpansionOptions escape;
  escape.escapeMarkup = true;
  int nonEmpty = 0;
  for (int n = 0; n < 100000; ++n) {
    std::string line;
    for (int k = length(random); k > 0; --k) line += pieces[piece(random)];
    const CModelObject* object = n % 5 == 0 ? nullptr : &obj;
    const ExpansionOptions& options = n % 2 == 0 ? escape : ExpansionOptions{};
    std::string want = reference::ReferenceExpandLine(line, object, options);
    ASSERT_EQ(ExpandLine(line, object, options), want) << line;
    nonEmpty += want.empty() ? 0 : 1;
  }
  EXPECT_GT(nonEmpty, 10000);  // the lines exercise more than the failure paths
}

// Lines made by the grammar of the forms, nested and well formed, with now
// and then a mark dropped, doubled or put in: the compiled lines must give
// what the engine gives for each, the reason of a line written empty
// included, whether they keep the line as a tree or hand it to the engine.
class FormLines {
 public:
  explicit FormLines(uint32_t seed) : random_(seed) {}

  std::string Next() {
    std::string line = Sequence(0);
    if (Chance(4)) {  // one mark dropped, doubled or put in
      static const std::string marks = "$%=~!?:|";
      const size_t at = Pick(line.size() + 1);
      const int how = static_cast<int>(Pick(3));
      if (how == 0 && at < line.size())
        line.erase(at, 1);
      else if (how == 1 && at < line.size())
        line.insert(at, 1, line[at]);
      else
        line.insert(at, 1, marks[Pick(marks.size())]);
    }
    return line;
  }

 private:
  std::string Sequence(int depth) {
    std::string out;
    for (size_t n = Pick(4); n > 0; --n) {
      switch (Pick(depth < 4 ? 4 : 2)) {
        case 0: out += Text(); break;
        case 1: out += "$" + Name() + "%"; break;
        default: out += Form(depth); break;
      }
    }
    return out;
  }
  std::string Form(int depth) {
    static const char ops[] = {'=', '~', '!'};
    std::string out = "$" + Name() + ops[Pick(3)];
    for (size_t n = Pick(3); n > 0; --n) out += (Chance(2) ? "1" : "*") + std::string(n > 1 ? "|" : "");
    out += "?" + Sequence(depth + 1);
    if (Chance(2)) out += ":" + Sequence(depth + 1);
    return out + "%";
  }
  std::string Name() {
    static const char* const names[] = {"A", "B", "V", "N", "Missing", "a", ""};
    return names[Pick(7)];
  }
  std::string Text() {
    static const char* const texts[] = {"x", " ", "<b>", "?", "|", "=", "1", "&"};
    return texts[Pick(8)];
  }
  size_t Pick(size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(random_); }
  bool Chance(size_t n) { return Pick(n) == 0; }

  std::mt19937 random_;
};

TEST(ExpansionReference, CompiledLinesExpandAsTheEngineDoes) {
  FakeObject obj{{"A", 1}, {"B", 2}, {"V", std::string("$A%:?|%$<&")}, {"N", std::string("N\xC3\xA9v")}};
  FormLines lines(20261224);
  ExpansionOptions escape;
  escape.escapeMarkup = true;
  ExpansionOptions few;
  few.maxPasses = 2;
  const ExpansionOptions* options[] = {&escape, &few, nullptr};
  const ExpansionOptions plain;
  int trees = 0, treesWritten = 0;
  for (int n = 0; n < 60000; ++n) {
    const std::string text = lines.Next();
    const CCompiledLine line(text);
    const CModelObject* object = n % 7 == 0 ? nullptr : &obj;
    const ExpansionOptions& chosen = options[n % 3] ? *options[n % 3] : plain;
    std::string wantWhy, why;
    const std::string want = ExpandLine(text, object, chosen, &wantWhy);
    std::string got = "before ";
    const bool written = line.AppendTo(object, chosen, got, why);
    ASSERT_EQ(written, wantWhy.empty()) << text;
    ASSERT_EQ(got, "before " + want) << text;
    ASSERT_EQ(why, wantWhy) << text;
    trees += line.IsTree() ? 1 : 0;
    treesWritten += line.IsTree() && written ? 1 : 0;
  }
  // The lines reach both ways, and the tree's own failures.
  EXPECT_GT(trees, 10000);
  EXPECT_GT(treesWritten, 5000) << treesWritten;
  EXPECT_GT(60000 - trees, 5000);
}

// Whether `section`, compiled from `body`, writes for `object` what
// ExpandLines writes of a copy of `body`, with the same failures.
::testing::AssertionResult ExpandsAsExpandLines(const CCompiledSection& section, const CStringList& body,
                                                const CModelObject* object, const ExpansionOptions& options) {
  SectionText got;
  std::vector<ExpansionFailure> gotFailures, wantFailures;
  CStringList want = body;
  if (!section.Expand(object, options, got, gotFailures) || !ExpandLines(want, object, options, &wantFailures))
    return ::testing::AssertionFailure() << "an expansion stopped";
  std::string wantText;
  for (const CStringItem& item : want) wantText += item.Value + "\r\n";
  if (got.text != wantText) return ::testing::AssertionFailure() << got.text << " instead of " << wantText;
  if (got.ends.size() != static_cast<size_t>(body.Count()) || got.ends.back() != got.text.size())
    return ::testing::AssertionFailure() << "the line ends are off";
  if (gotFailures.size() != wantFailures.size()) return ::testing::AssertionFailure() << "other failures";
  for (size_t i = 0; i < gotFailures.size(); ++i)
    if (gotFailures[i].index != wantFailures[i].index || gotFailures[i].why != wantFailures[i].why)
      return ::testing::AssertionFailure() << "failure " << i << ": " << gotFailures[i].why;
  return ::testing::AssertionSuccess();
}

// A compiled section reads each property once per expansion and writes its
// lines as ExpandLines writes a copy of them, failures included.
TEST(ExpansionReference, CompiledSectionsExpandAsExpandLinesDoes) {
  FakeObject obj{{"A", 1}, {"B", 2}, {"V", std::string("$A%:?|%$<&")}, {"N", std::string("x")}};
  FormLines lines(7);
  ExpansionOptions escape;
  escape.escapeMarkup = true;
  for (int n = 0; n < 5000; ++n) {
    CStringList body;
    for (int k = 0; k < 4; ++k) body.Add(lines.Next());
    const CCompiledSection section(body);
    const CModelObject* object = n % 9 == 0 ? nullptr : &obj;
    ASSERT_TRUE(ExpandsAsExpandLines(section, body, object, escape));
  }
}

// Two classes whose tables hold the same names at other places, one of them
// a property that gives no value, one an object named as a property of the
// run's, a text read in place, and a getter that fails.
struct Alpha : CModelObject {
  PropertyValue GetProperty(std::string_view name) const override;
  const PropertyTable* Properties() const override;
  const std::string& Name() const { return name; }
  std::string name = "alpha";
};
struct Beta : CModelObject {
  PropertyValue GetProperty(std::string_view name) const override;
  const PropertyTable* Properties() const override;
};
const std::array<PropertyEntry<Alpha>, 5> kAlphaTable{{
    KeptText<Alpha, &Alpha::Name>("Name"),
    {"Kind", [](const Alpha&) -> PropertyValue { return int32_t{1}; }},
    {"Owner", [](const Alpha&) -> PropertyValue { return std::monostate{}; }},
    {"Summary", [](const Alpha&) -> PropertyValue { return PropertyObject{}; }},
    {"Broken", [](const Alpha&) -> PropertyValue { throw std::runtime_error("no"); }},
}};
const std::array<PropertyEntry<Beta>, 3> kBetaTable{{
    {"Kind", [](const Beta&) -> PropertyValue { return true; }},
    {"Broken", [](const Beta&) -> PropertyValue { return std::string("fine"); }},
    {"Name", [](const Beta&) -> PropertyValue { return std::string("beta"); }},
}};
PropertyValue Alpha::GetProperty(std::string_view name) const { return ReadProperty(kAlphaTable, *this, name); }
const PropertyTable* Alpha::Properties() const { return TableOf(kAlphaTable); }
PropertyValue Beta::GetProperty(std::string_view name) const { return ReadProperty(kBetaTable, *this, name); }
const PropertyTable* Beta::Properties() const { return TableOf(kBetaTable); }

// A section read through objects' tables gives what reading by name gives,
// whichever class the objects of one section alternate between, and so
// does the run's object over them: a model property that gives no value
// falls to the run's property of that name, one that gives an object does not.
TEST(ExpansionReference, SectionsReadThroughEachClassesOwnTable) {
  CStringList body;
  for (const char* line : {"$Name% $kind% $NAME%", "$Broken%|$Missing%", "$Owner%/$ItemKind%/$Position%",
                           "$Kind=1|True?one:other% $N\xC3\xA1me%", "[$Summary%]"})
    body.Add(line);
  const CCompiledSection section(body);
  const Alpha alpha;
  const Beta beta;
  const FakeObject fake{{"Name", std::string("fake")}, {"Kind", 1}};
  RunItem item;
  item.kind = "parameter";
  item.owner = "Holder";
  item.position = 3;
  const RunFacts facts;
  const CRunObject runAlpha(&alpha, item, facts), runBeta(&beta, item, facts), runFake(&fake, item, facts);
  const CRunObject runNothing(nullptr, item, facts);
  const CModelObject* objects[] = {&alpha, &beta, &runAlpha, &fake, &runBeta, &alpha, &runFake,
                                   &runNothing, &runAlpha, &beta, nullptr, &runBeta};
  ExpansionOptions options;
  for (const CModelObject* object : objects) EXPECT_TRUE(ExpandsAsExpandLines(section, body, object, options));
  SectionText text;
  std::vector<ExpansionFailure> failures;
  ASSERT_TRUE(section.Expand(&runAlpha, options, text, failures));
  EXPECT_EQ(text.text.substr(0, text.ends[0]), "alpha 1 alpha\r\n");
  EXPECT_EQ(text.text.substr(text.ends[1], text.ends[2] - text.ends[1]), "Holder/parameter/3\r\n");
  EXPECT_EQ(failures.size(), 3u);  // a failing getter, a name no table has, an object
  SectionText betaText;
  failures.clear();
  ASSERT_TRUE(section.Expand(&runBeta, options, betaText, failures));
  EXPECT_EQ(betaText.text.substr(betaText.ends[3]), "[]\r\n");  // the run's Summary: Beta has none
}

}  // namespace
