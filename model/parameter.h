#pragma once

#include <memory>
#include <string>

#include "model/collection.h"
#include "model/constants.h"
#include "model/model_object.h"

class CMember;

// One parameter of a member: the text of its piece of the parameter list;
// everything else is derived from that text at each read.
class CParameter : public CModelObject {
 public:
  // e.g. "Optional ByVal Count As Long = 10".
  std::string Signature() const { return signature_; }
  std::string Name() const;
  std::string TypeName() const;
  std::string DefaultValue() const;
  bool IsOptional() const;
  bool IsParamArray() const;
  ArgModeConstants Mode() const;

  PropertyValue GetProperty(std::string_view name) const override;

 private:
  friend class NParameters;
  bool Init(const std::string& signature);

  std::string signature_;
};

// The parameters of one member, split from its signature.
class NParameters : public NCollection<CParameter, CMember> {
 protected:
  void LoadItems() override;
};
