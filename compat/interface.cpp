/*
 * Copies the public interface of a project out of the object model into plain values that outlive
 * it. ReadInterface opens the project, then walks its classes, structures and enumerations,
 * refreshing each collection before iterating over it. MemberOf and BlockOf turn single model
 * objects into their plain counterparts.
 */
#include "compat/interface.h"

#include <memory>

#include "components/decoding.h"
#include "components/text.h"
#include "model/class_module.h"
#include "model/enumeration.h"
#include "model/member.h"
#include "model/parameter.h"
#include "model/project.h"
#include "model/structure.h"

namespace quorvex {

namespace {

ApiMember MemberOf(const CMember& member, const CClass& owner) {
  ApiMember out;
  out.name = member.Name();
  out.kind = member.MemberType();
  out.returnType = member.ReturnTypeName();
  out.userMemId = member.UserMemID();
  out.description = member.Description();
  out.file = owner.File();
  auto parameters = member.Parameters();
  parameters->Refresh();
  for (const auto& p : *parameters)
    out.parameters.push_back(
        ApiParameter{p->Name(), p->TypeName(), p->DefaultValue(), p->IsOptional(), p->IsParamArray(), p->Mode()});
  return out;
}

// `value` turns a field into the text to be stored: a structure element gives its type name, and a
// constant equal to 3 gives "3". One template can therefore serve structures and enumerations
// alike.
template <class TBlock, class TFields, class FieldValue>
ApiBlock BlockOf(const TBlock& block, const std::shared_ptr<TFields>& fields, FieldValue value) {
  ApiBlock out{block.Name(), {}, block.File(), block.Line()};
  fields->Refresh();
  for (const auto& field : *fields) out.fields.push_back(ApiField{field->Name(), value(*field), 0});
  return out;
}

}  // namespace

ApiProject ReadInterface(const std::string& projectFile) {
  ApiProject api;
  api.file = projectFile;
  auto project = std::make_shared<CProject>();
  // A project that cannot be opened gives a result with only `file` set and every list empty.
  if (!project->ConstructObject(projectFile)) return api;
  api.library = project->LibraryName();
  auto classes = project->Classes();
  classes->Refresh();
  for (const auto& cls : *classes) {
    if (!decoding::ReadProblem(cls->File()).empty()) {
      api.unreadable.push_back(cls->File());
      cls->Refresh();  // warns, with the reason, at the class's line
      continue;
    }
    cls->Refresh();
    if (cls->Instancing() == clsPrivate) continue;
    ApiClass out{cls->Name(), cls->Instancing(), cls->Description(), {}, cls->File(), 1};
    auto members = cls->Members();
    members->Refresh();
    for (const auto& member : *members) out.members.push_back(MemberOf(*member, *cls));
    members->Clear();
    api.classes.push_back(std::move(out));
  }
  auto structures = project->Structures();
  structures->Refresh();
  for (const auto& s : *structures)
    api.structures.push_back(BlockOf(*s, s->Elements(), [](const CElement& e) { return e.TypeName(); }));
  auto enums = project->Enums();
  enums->Refresh();
  for (const auto& e : *enums)
    api.enums.push_back(
        BlockOf(*e, e->Constants(), [](const CConstant& c) { return std::to_string(c.Value()); }));
  // Copied after the loops because refreshing an unreadable class there adds a warning, and before
  // CleanUp ends the use of the model.
  api.warnings = project->Warnings();
  project->CleanUp();
  return api;
}

}  // namespace quorvex
