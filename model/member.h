#pragma once

#include <memory>
#include <optional>
#include <string>

#include <quorvex/components/export.h>
#include <quorvex/model/collection.h>
#include <quorvex/model/constants.h>
#include <quorvex/model/model_object.h>

namespace quorvex {

class CClass;
class ModuleSource;
class NParameters;
namespace vb_types {
class DefTypes;
}

// One public member of a class module: function, sub, event, property or
// public variable. Name and return type are derived from the signature.
class QUORVEX_EXPORT CMember : public CModelObject, public std::enable_shared_from_this<CMember> {
 public:
  CMember();
  ~CMember() override;

  // The parameters; empty until Parameters()->Refresh() splits the signature.
  std::shared_ptr<NParameters> Parameters() const { return parameters_; }
  // The declaration without "Public ", normalised for properties and
  // variables, e.g. "Function Area(ByVal r As Double) As Double".
  const std::string& Signature() const { return signature_; }
  // The name read from the signature, e.g. "Area"; without square brackets
  // or a type suffix.
  const std::string& Name() const;
  // The kind of member; 0 when the reader refused the signature.
  MemberTypeConstants MemberType() const { return member_type_; }
  // The return type from the signature, e.g. "Double"; without "As" the
  // type VB gives the name (suffix, DefType range, else Variant); empty for
  // subs and events.
  const std::string& ReturnTypeName() const;
  // The values of the member's attribute lines VB_UserMemId (or
  // VB_VarUserMemId), VB_MemberFlags (or VB_VarMemberFlags) and
  // VB_Description (or VB_VarDescription); empty without them.
  const std::string& UserMemID() const { return user_mem_id_; }
  const std::string& MemberFlags() const { return member_flags_; }
  const std::string& Description() const { return description_; }
  // The class module that declares it; nullptr once its project is cleaned
  // up or the class is gone.
  std::shared_ptr<CClass> Class() const;
  // The class file and the 1-based line where the declaration begins (for a
  // property, its first procedure).
  std::string File() const { return file_ ? *file_ : std::string(); }
  int32_t Line() const { return line_; }
  // The comment that documents the declaration (see model/doc_comment.h).
  const std::string& Comment() const { return comment_; }

  PropertyValue GetProperty(std::string_view name) const override;
  const PropertyTable* Properties() const override;

 private:
  friend class NMembers;
  friend class NParameters;
  bool Init(const std::string& signature, MemberTypeConstants memberType);
  QUORVEX_HIDDEN void SetMemberType(MemberTypeConstants memberType);
  QUORVEX_HIDDEN void SetSignature(std::string signature);
  QUORVEX_HIDDEN void SetDefTypes(std::shared_ptr<const vb_types::DefTypes> defTypes);
  // The type of an untyped value parameter when the signature is a Let's or Set's.
  QUORVEX_HIDDEN void SetValueType(std::string type);
  // Forgets what was read from the signature; every setter of what it is
  // read from calls it.
  QUORVEX_HIDDEN void ForgetDerived();
  // The raw name as the signature writes it, e.g. "Area$" or "[_Item]".
  std::string_view WrittenName() const;
  QUORVEX_HIDDEN std::string ReadReturnTypeName() const;
  void SetUserMemID(std::string value) { user_mem_id_ = std::move(value); }
  void SetMemberFlags(std::string value) { member_flags_ = std::move(value); }
  void SetDescription(std::string value) { description_ = std::move(value); }
  // `file` is shared by the members (and their parameters) of one reading.
  void SetSource(const std::shared_ptr<CClass>& owner, std::shared_ptr<const std::string> file, int32_t line);
  void SetComment(std::string value) { comment_ = std::move(value); }

  std::shared_ptr<NParameters> parameters_;
  std::string signature_;
  MemberTypeConstants member_type_ = static_cast<MemberTypeConstants>(0);
  std::string user_mem_id_;
  std::string member_flags_;
  std::string description_;
  std::weak_ptr<CClass> class_;
  std::shared_ptr<const std::string> file_;
  int32_t line_ = 0;
  std::string comment_;
  std::string value_type_;
  std::shared_ptr<const vb_types::DefTypes> def_types_;  // of the member's module
  // Name() and ReturnTypeName(), worked out at their first read: a run reads
  // them many times. A member is read on one thread at a time.
  mutable std::optional<std::string> name_;
  mutable std::optional<std::string> return_type_name_;
};

// The public members of one class module, read from its source file.
class QUORVEX_EXPORT NMembers : public NCollection<CMember, CClass> {
 public:
  // The members `source` (the text of `file`) declares, for `owner`: what
  // LoadItems appends. Only reads its arguments, so a read-ahead thread may
  // call it; what was read before a failure stays in `out`.
  QUORVEX_HIDDEN static void Read(const ModuleSource& source, const std::shared_ptr<CClass>& owner,
                                  const std::string& file, Items& out);

 protected:
  void LoadItems() override;
};

}  // namespace quorvex
