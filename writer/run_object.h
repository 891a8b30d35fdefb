#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "model/model_object.h"
#include "writer/reference_index.h"

namespace quorvex {

struct KeptName;

// What the writer knows of the item a section is written for, beyond the model.
struct RunItem {
  int32_t level = 0;
  std::string kind;      // "project", "class", "member", "parameter", "structure", ...
  std::string owner;     // the name of the item that holds it; empty for none
  int32_t position = 0;  // 1-based place among the items of its list
  ReferenceKind entryKind = ReferenceKind::Class;
  int32_t entryOrdinal = 0;  // its reference entry (level 3) or its holder's; 0: none
};

// What is the same for every item of a run.
struct RunFacts {
  std::string projectTitle;
  std::string extension;
  std::string encoding;              // the name the files are written in
  CReferenceIndex* index = nullptr;  // nullptr: no project to link
};

// A model object as a section sees it: the model's own properties first,
// then the run's (links, anchors, the project's title, first sentences, the
// output file and encoding), so that no model property is ever hidden.
class CRunObject : public CModelObject {
 public:
  CRunObject(const CModelObject* model, const RunItem& item, const RunFacts& facts);

  PropertyValue GetProperty(std::string_view name) const override;
  // The run's table over the model's; nullptr when the model has none.
  const PropertyTable* Properties() const override { return table_; }
  const CModelObject* Model() const { return model_; }

  // The run's properties, read through the table in run_object.cpp. Each
  // text is a view of what the run keeps, or of `scratch` where it was made.
  std::string_view ProjectTitle(std::string&) const { return facts_.projectTitle; }
  std::string_view IndexFile(std::string& scratch) const;
  std::string_view IndexLink(std::string& scratch) const;
  std::string_view Extension(std::string&) const { return facts_.extension; }
  std::string_view Encoding(std::string&) const { return facts_.encoding; }
  std::string_view ItemKind(std::string& scratch) const;
  std::string_view Owner(std::string&) const { return item_.owner; }
  const std::string& Anchor() const;  // kept: a section reads it for its links too
  std::string_view Link(std::string& scratch) const;
  std::string_view OutputFile(std::string& scratch) const;
  std::string_view Summary(std::string& scratch) const;
  std::string_view TypeKind(std::string& scratch) const;
  std::string_view TypeLink(std::string& scratch) const;
  std::string_view DeclaringClass(std::string& scratch) const;
  std::string_view DeclaringClassLink(std::string& scratch) const;
  PropertyValue MemberCount() const;
  PropertyValue GroupCount(ReferenceKind kind) const;
  const RunItem& Item() const { return item_; }
  const RunFacts& Facts() const { return facts_; }

 private:
  // The model's property `name` as text (a view of the model's or of
  // `scratch`), read through its place kept in `name`.
  std::string_view ModelText(const KeptName& name, std::string& scratch) const;
  PropertyValue ModelValue(const KeptName& name) const;
  const ReferenceEntry* Entry() const;
  const ReferenceEntry* TypeEntry() const;
  std::string_view EntryLink(const ReferenceEntry& entry, std::string& scratch) const;

  const CModelObject* model_;
  const PropertyTable* table_;
  const RunItem& item_;
  const RunFacts& facts_;
  // A section reads the type's link several times (a test, then the link).
  mutable bool typeResolved_ = false;
  mutable const ReferenceEntry* typeEntry_ = nullptr;
  // Read by the anchor and the link, often in two sections of one step.
  mutable std::optional<std::string> anchor_;
};

}  // namespace quorvex
