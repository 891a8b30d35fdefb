/*
 * Splits a member's parameter list into parameter objects and derives the name, type and modes of
 * each from its piece of text. NParameters finds the list in the signature, and gives each
 * CParameter its text, its member's file and line, and the module's DefType ranges. The parts are
 * worked out together at the first read of one of them and kept until Init sets a new text.
 * SplitAhead may do the splitting early; the next load then takes its result instead of splitting
 * again.
 */
#include "model/parameter.h"

#include <array>

#include "components/text.h"
#include "model/member.h"
#include "model/property_table.h"
#include "model/signature_text.h"
#include "model/vb_types.h"

namespace quorvex {

namespace {

// The words of a parameter text, separated by runs of blanks.
template <class F>
void ForEachWord(std::string_view s, F&& f) {
  // The words handed to `f` are views into `s`, not copies, which lets a caller work out where a
  // word stands. `f` returns false to stop the walk. Trailing blanks end with i == start and give
  // no empty word.
  size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && text::IsBlank(s[i])) ++i;
    size_t start = i;
    while (i < s.size() && !text::IsBlank(s[i])) ++i;
    if (i > start && !f(s.substr(start, i - start))) return;
  }
}

// Whole words are compared, ignoring case, so names such as "OptionalX" or "ByRefName" are not
// taken for modifiers.
bool IsModifier(std::string_view word) {
  return text::EqualsNoCase(word, "ByVal") || text::EqualsNoCase(word, "ByRef") ||
         text::EqualsNoCase(word, "Optional") || text::EqualsNoCase(word, "ParamArray");
}

}  // namespace

// An empty text is refused and leaves the object as it was. Otherwise the parts derived from an
// earlier text are dropped with it.
bool CParameter::Init(const std::string& signature, std::shared_ptr<const vb_types::DefTypes> defTypes) {
  if (signature.empty()) return false;
  signature_ = signature;
  def_types_ = std::move(defTypes);
  derived_.reset();
  return true;
}

// One pass over the words: Optional and ParamArray count as the first word,
// ByVal among the modifier words before the name; the declaration runs from
// the first word that is no modifier to the default value's "=".
const CParameter::Derived& CParameter::Parts() const {
  if (derived_) return *derived_;
  Derived parts;
  std::string_view s = signature_;
  // Stays at the end when there is no word beyond the modifiers, which makes the declaration below
  // empty instead of reading a modifier as the name.
  size_t start = s.size();
  bool first = true;
  ForEachWord(s, [&](std::string_view w) {
    if (first) {
      parts.optional = text::EqualsNoCase(w, "Optional");
      parts.paramArray = text::EqualsNoCase(w, "ParamArray");
      first = false;
    }
    if (IsModifier(w)) {
      if (text::EqualsNoCase(w, "ByVal")) parts.byVal = true;
      return true;
    }
    // In "Optional ByVal Count As Long = 10" the first word that is no modifier is "Count", at
    // offset 15; the walk stops there.
    start = static_cast<size_t>(w.data() - s.data());
    return false;
  });
  std::string_view rest = s.substr(start);
  // Without "=" find gives npos and substr takes the whole rest. In the example above the
  // declarator is "Count As Long ".
  const vb_types::Declarator declarator = vb_types::ParseDeclarator(rest.substr(0, rest.find('=')));
  parts.name = std::string(vb_types::BareName(declarator.name));
  parts.typeName = vb_types::TypeName(declarator, def_types_.get());
  derived_ = std::move(parts);
  return *derived_;
}

const std::string& CParameter::Name() const { return Parts().name; }

const std::string& CParameter::TypeName() const { return Parts().typeName; }

std::string CParameter::DefaultValue() const {
  // The first "=" ends the declaration, so later ones belong to the value: for `Eq As String =
  // "="` the result is the quoted "=", quotes included.
  size_t e = signature_.find('=');
  if (e == std::string::npos) return {};
  return std::string(text::Trim(std::string_view(signature_).substr(e + 1)));
}

bool CParameter::IsOptional() const { return Parts().optional; }

bool CParameter::IsParamArray() const { return Parts().paramArray; }

ArgModeConstants CParameter::Mode() const { return Parts().byVal ? prmByVal : prmByRef; }

std::shared_ptr<CMember> CParameter::Member() const {
  // The locked pointer keeps the member alive while its class is asked for.
  auto member = member_.lock();
  return member && member->Class() ? member : nullptr;
}

namespace {

using Entry = PropertyEntry<CParameter>;
const std::array<Entry, 7> kParameterProperties{{
    KeptText<CParameter, &CParameter::Signature>("Signature"),
    KeptText<CParameter, &CParameter::Name>("Name"),
    KeptText<CParameter, &CParameter::TypeName>("TypeName"),
    {"DefaultValue", [](const CParameter& p) -> PropertyValue { return p.DefaultValue(); }},
    {"IsOptional", [](const CParameter& p) -> PropertyValue { return p.IsOptional(); }},
    {"IsParamArray", [](const CParameter& p) -> PropertyValue { return p.IsParamArray(); }},
    {"Mode", [](const CParameter& p) -> PropertyValue { return static_cast<int32_t>(p.Mode()); }},
}};

}  // namespace

PropertyValue CParameter::GetProperty(std::string_view name) const {
  return ReadProperty(kParameterProperties, *this, name);
}

const PropertyTable* CParameter::Properties() const { return TableOf(kParameterProperties); }

// One parameter per piece of the list between the parenthesis after the
// member's name and the one that matches it.
void NParameters::LoadItems() {
  auto member = Parent();
  // A collection whose member is gone or unbound loads nothing, even if a list split ahead is
  // waiting.
  if (!member || !member->Class()) return;
  if (ahead_) {
    // The list split ahead is used up here, so a further load splits the signature anew.
    for (auto& parameter : *ahead_) Append(std::move(parameter));
    ahead_.reset();
    return;
  }
  Items items;
  try {
    Split(member, items);
  } catch (...) {
    // What was split before the failure is kept, as of any collection.
  }
  for (auto& parameter : items) Append(std::move(parameter));
}

// Unlike in LoadItems, a failure is passed on to the caller. `ahead_` is then still empty, and the
// next load does the splitting itself.
void NParameters::SplitAhead() {
  ahead_.reset();
  auto member = Parent();
  if (!member) return;
  Items items;
  Split(member, items);
  ahead_ = std::move(items);
}

void NParameters::Split(const std::shared_ptr<CMember>& member, Items& out) {
  const std::string_view s = member->signature_;
  auto list = signature_text::FindList(s, signature_text::NameStart(s));
  if (list.open == signature_text::npos) return;
  for (const auto& piece : signature_text::SplitList(s, list.open + 1, list.close)) {
    auto parameter = std::make_shared<CParameter>();
    // The result of Init is not looked at: an empty piece still becomes a parameter, so "(a, , c)"
    // gives three and the last keeps its position.
    parameter->Init(std::string(text::Trim(s.substr(piece.begin, piece.end - piece.begin))), member->def_types_);
    parameter->member_ = member;
    parameter->file_ = member->file_;
    parameter->line_ = member->Line();
    out.push_back(std::move(parameter));
  }
}

}  // namespace quorvex
