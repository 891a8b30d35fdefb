/*
 * Keeps one member's signature and kind, and works out the name and return type from that text at
 * their first read. Init gives the text and kind; later setters may replace them or add hints for
 * an untyped member, and each setter that touches an input of the derived texts clears both. The
 * property table at the end offers the same getters under their names.
 */
#include "model/member.h"

#include <array>

#include "components/text.h"
#include "model/class_module.h"
#include "model/parameter.h"
#include "model/property_table.h"
#include "model/signature_text.h"
#include "model/vb_types.h"

namespace quorvex {

CMember::CMember() : parameters_(std::make_shared<NParameters>()) {}

CMember::~CMember() = default;

bool CMember::Init(const std::string& signature, MemberTypeConstants memberType) {
  // An empty signature is refused before anything is stored, so the member stays as it was.
  if (signature.empty()) return false;
  signature_ = signature;
  member_type_ = memberType;
  ForgetDerived();
  try {
    // This can't move to the constructor: no shared_ptr owns the object there yet, and
    // shared_from_this would throw.
    parameters_->Attach(shared_from_this());
  } catch (const std::bad_weak_ptr&) {
    // A member not held by a shared_ptr keeps parameters without an owner.
  }
  return true;
}

void CMember::SetMemberType(MemberTypeConstants memberType) {
  member_type_ = memberType;
  ForgetDerived();
}

void CMember::SetSignature(std::string signature) {
  signature_ = std::move(signature);
  ForgetDerived();
}

void CMember::SetDefTypes(std::shared_ptr<const vb_types::DefTypes> defTypes) {
  def_types_ = std::move(defTypes);
  ForgetDerived();
}

void CMember::SetValueType(std::string type) {
  value_type_ = std::move(type);
  ForgetDerived();
}

// Ends the life of the cached strings, so a reference taken from Name() or ReturnTypeName() must
// not be kept across a setter.
void CMember::ForgetDerived() {
  name_.reset();
  return_type_name_.reset();
}

// The owner is held weakly, so a member never keeps its class alive.
void CMember::SetSource(const std::shared_ptr<CClass>& owner, std::shared_ptr<const std::string> file, int32_t line) {
  class_ = owner;
  file_ = std::move(file);
  line_ = line;
}

std::shared_ptr<CClass> CMember::Class() const {
  auto owner = class_.lock();
  return owner && owner->Project() ? owner : nullptr;
}

// The text between the keyword and the opening parenthesis; without a
// parenthesis (an event declared without one) the word after the keyword.
std::string_view CMember::WrittenName() const {
  // The result is a view into signature_ and is valid only until that changes. "Sub Go()" gives
  // "Go".
  std::string_view s = signature_;
  size_t start = signature_text::NameStart(s);
  size_t open = s.find('(', start);
  if (open != std::string_view::npos) return text::Trim(s.substr(start, open - start));
  size_t end = start;
  while (end < s.size() && !text::IsBlank(s[end])) ++end;
  return s.substr(start, end - start);
}

const std::string& CMember::Name() const {
  if (!name_) name_ = std::string(vb_types::BareName(WrittenName()));
  return *name_;
}

const std::string& CMember::ReturnTypeName() const {
  if (!return_type_name_) return_type_name_ = ReadReturnTypeName();
  return *return_type_name_;
}

// The type of the As clause after the parameter list's closing parenthesis,
// "New " dropped; empty without such a clause and for subs and events.
std::string CMember::ReadReturnTypeName() const {
  // The kind is tested before the text, so SetMemberType has to clear the cached type as well.
  if (member_type_ == mbrSub || member_type_ == mbrEvent) return {};
  std::string_view s = signature_;
  auto list = signature_text::FindList(s, signature_text::NameStart(s));
  if (list.open == signature_text::npos || !list.closed) return {};
  std::string_view rest = text::Trim(s.substr(list.close + 1));
  // A value type set from a Let or Set goes first. Otherwise the name as written decides, because
  // Name() has already lost the suffix that ImplicitType may need.
  if (!text::StartsWithKeyword(rest, "As"))
    return value_type_.empty() ? std::string(vb_types::ImplicitType(WrittenName(), def_types_.get())) : value_type_;
  std::string_view type = text::Trim(rest.substr(2));
  // "As New Collection" thus gives "Collection".
  if (text::StartsWithKeyword(type, "New")) type = text::Trim(type.substr(3));
  return std::string(type);
}

namespace {

using Entry = PropertyEntry<CMember>;
// The array size must grow with the list, or an added entry won't compile.
const std::array<Entry, 9> kMemberProperties{{
    {"Parameters", [](const CMember& m) -> PropertyValue { return ObjectValue(m.Parameters()); }},
    KeptText<CMember, &CMember::Signature>("Signature"),
    KeptText<CMember, &CMember::Name>("Name"),
    {"MemberType", [](const CMember& m) -> PropertyValue { return static_cast<int32_t>(m.MemberType()); }},
    KeptText<CMember, &CMember::ReturnTypeName>("ReturnTypeName"),
    KeptText<CMember, &CMember::UserMemID>("UserMemID"),
    KeptText<CMember, &CMember::MemberFlags>("MemberFlags"),
    KeptText<CMember, &CMember::Description>("Description"),
    KeptText<CMember, &CMember::Comment>("Comment"),
}};

}  // namespace

PropertyValue CMember::GetProperty(std::string_view name) const { return ReadProperty(kMemberProperties, *this, name); }

const PropertyTable* CMember::Properties() const { return TableOf(kMemberProperties); }

}  // namespace quorvex
