#pragma once

#include <memory>
#include <optional>
#include <string>

#include <quorvex/components/export.h>
#include <quorvex/model/collection.h>
#include <quorvex/model/constants.h>
#include <quorvex/model/model_object.h>

namespace quorvex {

class CMember;
namespace vb_types {
class DefTypes;
}

// One parameter of a member: the text of its piece of the parameter list;
// everything else is derived from that text.
class QUORVEX_EXPORT CParameter : public CModelObject {
 public:
  // e.g. "Optional ByVal Count As Long = 10".
  const std::string& Signature() const { return signature_; }
  // "Count" in the example above: without brackets, suffix or "()".
  const std::string& Name() const;
  // The type VB gives it, "Long" above: the declared type, else that of its
  // suffix or DefType range, else Variant; an array adds "()".
  const std::string& TypeName() const;
  // The default value as written, "10" above; empty without one.
  std::string DefaultValue() const;
  // Whether the text says Optional, or ParamArray.
  bool IsOptional() const;
  bool IsParamArray() const;
  // prmByVal for ByVal, else prmByRef (VB's default).
  ArgModeConstants Mode() const;
  // The member whose parameter list holds it; nullptr once the member is
  // gone or no longer in a bound project.
  std::shared_ptr<CMember> Member() const;
  // The member's file and line (a parameter on a continuation line of the
  // declaration is given the declaration's first line).
  std::string File() const { return file_ ? *file_ : std::string(); }
  int32_t Line() const { return line_; }

  PropertyValue GetProperty(std::string_view name) const override;
  const PropertyTable* Properties() const override;

 private:
  friend class NParameters;
  QUORVEX_HIDDEN bool Init(const std::string& signature, std::shared_ptr<const vb_types::DefTypes> defTypes);
  // What the text says, read from it at the first read of any part: a run
  // reads each part several times. A parameter is read on one thread at a
  // time.
  struct Derived {
    std::string name;
    std::string typeName;
    bool optional = false;
    bool paramArray = false;
    bool byVal = false;
  };
  QUORVEX_HIDDEN const Derived& Parts() const;

  std::string signature_;
  std::weak_ptr<CMember> member_;
  std::shared_ptr<const std::string> file_;  // its member's
  int32_t line_ = 0;
  std::shared_ptr<const vb_types::DefTypes> def_types_;  // of the member's module
  mutable std::optional<Derived> derived_;
};

// The parameters of one member, split from its signature.
class QUORVEX_EXPORT NParameters : public NCollection<CParameter, CMember> {
 public:
  // Splits the member's signature now, for the next Refresh to take: a
  // read-ahead thread does it for the members it read, before the walk
  // sees them.
  QUORVEX_HIDDEN void SplitAhead();

 protected:
  void LoadItems() override;

 private:
  // The parameters `member` declares, in `out`.
  static void Split(const std::shared_ptr<CMember>& member, Items& out);

  std::optional<Items> ahead_;
};

}  // namespace quorvex
