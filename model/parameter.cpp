#include "model/parameter.h"

#include <array>

#include "components/text.h"
#include "model/member.h"
#include "model/property_table.h"
#include "model/signature_text.h"

namespace quorvex {

namespace {

// The words of a parameter text, separated by runs of blanks.
template <class F>
void ForEachWord(std::string_view s, F&& f) {
  size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && text::IsBlank(s[i])) ++i;
    size_t start = i;
    while (i < s.size() && !text::IsBlank(s[i])) ++i;
    if (i > start && !f(s.substr(start, i - start))) return;
  }
}

bool IsModifier(std::string_view word) {
  return text::EqualsNoCase(word, "ByVal") || text::EqualsNoCase(word, "ByRef") ||
         text::EqualsNoCase(word, "Optional") || text::EqualsNoCase(word, "ParamArray");
}

std::string_view FirstWord(std::string_view s) {
  std::string_view first;
  ForEachWord(s, [&](std::string_view w) {
    first = w;
    return false;
  });
  return first;
}

}  // namespace

bool CParameter::Init(const std::string& signature) {
  if (signature.empty()) return false;
  signature_ = signature;
  return true;
}

// The first word that is no modifier.
std::string CParameter::Name() const {
  std::string name;
  ForEachWord(signature_, [&](std::string_view w) {
    if (IsModifier(w)) return true;
    name = w;
    return false;
  });
  return name;
}

std::string CParameter::TypeName() const {
  std::string_view s = signature_;
  size_t a = text::FindWordNoCase(s, "As");
  if (a == text::npos) return {};
  std::string_view type = s.substr(a + 2);
  size_t e = type.find('=');
  if (e != std::string_view::npos) type = type.substr(0, e);
  return std::string(text::Trim(type));
}

std::string CParameter::DefaultValue() const {
  size_t e = signature_.find('=');
  if (e == std::string::npos) return {};
  return std::string(text::Trim(std::string_view(signature_).substr(e + 1)));
}

bool CParameter::IsOptional() const { return text::EqualsNoCase(FirstWord(signature_), "Optional"); }

bool CParameter::IsParamArray() const { return text::EqualsNoCase(FirstWord(signature_), "ParamArray"); }

// ByVal only counts among the modifier words before the name.
ArgModeConstants CParameter::Mode() const {
  bool byVal = false;
  ForEachWord(signature_, [&](std::string_view w) {
    if (!IsModifier(w)) return false;
    if (text::EqualsNoCase(w, "ByVal")) byVal = true;
    return true;
  });
  return byVal ? prmByVal : prmByRef;
}

std::shared_ptr<CMember> CParameter::Member() const {
  auto member = member_.lock();
  return member && member->Class() ? member : nullptr;
}

namespace {

using Entry = PropertyEntry<CParameter>;
const std::array<Entry, 7> kParameterProperties{{
    {"Signature", [](const CParameter& p) -> PropertyValue { return p.Signature(); }},
    {"Name", [](const CParameter& p) -> PropertyValue { return p.Name(); }},
    {"TypeName", [](const CParameter& p) -> PropertyValue { return p.TypeName(); }},
    {"DefaultValue", [](const CParameter& p) -> PropertyValue { return p.DefaultValue(); }},
    {"IsOptional", [](const CParameter& p) -> PropertyValue { return p.IsOptional(); }},
    {"IsParamArray", [](const CParameter& p) -> PropertyValue { return p.IsParamArray(); }},
    {"Mode", [](const CParameter& p) -> PropertyValue { return static_cast<int32_t>(p.Mode()); }},
}};

}  // namespace

PropertyValue CParameter::GetProperty(std::string_view name) const {
  return ReadProperty(kParameterProperties, *this, name);
}

// One parameter per piece of the list between the parenthesis after the
// member's name and the one that matches it.
void NParameters::LoadItems() {
  auto member = Parent();
  if (!member || !member->Class()) return;
  const std::string signature = member->Signature();
  std::string_view s = signature;
  auto list = signature_text::FindList(s, signature_text::NameStart(s));
  if (list.open == signature_text::npos) return;
  for (const auto& piece : signature_text::SplitList(s, list.open + 1, list.close)) {
    auto parameter = std::make_shared<CParameter>();
    parameter->Init(std::string(text::Trim(s.substr(piece.begin, piece.end - piece.begin))));
    parameter->member_ = member;
    parameter->file_ = member->File();
    parameter->line_ = member->Line();
    Append(std::move(parameter));
  }
}

}  // namespace quorvex
