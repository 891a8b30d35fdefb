/*
 * Reads the public interface of a compiled component from its type library and describes it in the
 * same terms as source code: classes with members, enumerations and structures. Each coclass
 * gathers the functions of its default and event interfaces, and the accessors of one property are
 * merged into one member. A file that cannot be read still gives a result, holding a warning and
 * the file's name in the unreadable list. A separate lookup finds the compatible binary that a
 * project file names.
 */
#include "compat/binary_interface.h"

#include <algorithm>

#include "components/decoding.h"
#include "components/path_tools.h"
#include "components/text.h"
#include "model/constants.h"
#include "model/type_library.h"

namespace quorvex {

namespace {

using typelib::Function;
using typelib::Kind;
using typelib::Library;
using typelib::TypeInfo;

constexpr uint32_t kAppObject = 0x1, kCanCreate = 0x2;

// The creatable bit is tested first, so the application object bit counts only together with it:
// flags 3 give clsGlobalMultiUse, 2 gives clsMultiUse, and 1 gives clsPublicNotCreatable.
int32_t InstancingOf(uint32_t flags) {
  if ((flags & kCanCreate) == 0) return clsPublicNotCreatable;
  return (flags & kAppObject) ? clsGlobalMultiUse : clsMultiUse;
}

// Only zero and negative ids are kept, the range where COM has its predefined ids, such as 0 for
// the default member. A positive id gives an empty text.
std::string SpecialId(int32_t id) { return id <= 0 ? std::to_string(id) : std::string(); }

std::vector<ApiParameter> ParametersOf(const Function& f, size_t count) {
  std::vector<ApiParameter> out;
  for (size_t i = 0; i < count && i < f.parameters.size(); ++i) {
    const typelib::Parameter& p = f.parameters[i];
    out.push_back(ApiParameter{p.name, p.type, p.defaultValue, p.optional, p.paramArray, p.byRef ? prmByRef : prmByVal});
  }
  return out;
}

// One member per name: a Get and a Let or Set of one name are one property,
// as in the source.
void AddFunction(std::vector<ApiMember>& members, const Function& f, const std::string& file, bool event) {
  // Visual Basic names ignore letter case, so accessors that differ only in case still meet in one
  // member.
  auto it = std::find_if(members.begin(), members.end(),
                         [&](const ApiMember& m) { return text::EqualsNoCase(m.name, f.name); });
  const bool get = f.invokeKind == typelib::kPropertyGet;
  const bool put = f.invokeKind == typelib::kPropertyLet || f.invokeKind == typelib::kPropertySet;
  if (it == members.end()) {
    ApiMember m;
    m.name = f.name;
    m.file = file;
    m.description = f.help;
    m.userMemId = SpecialId(f.memberId);
    if (event) {
      m.kind = mbrEvent;
      m.parameters = ParametersOf(f, f.parameters.size());
    } else if (get || put) {
      m.kind = get ? mbrPropertyR : mbrPropertyW;
      // The value a Let or Set takes is its last parameter, not an index.
      m.parameters = ParametersOf(f, get ? f.parameters.size() : f.parameters.size() - (f.parameters.empty() ? 0 : 1));
      // A Let or Set has no return type of its own, so the type of the value it takes stands in.
      // For a Let with (Index As Long, Value As String), Index stays a parameter and the
      // property's type is String.
      m.returnType = get ? f.returnType : (f.parameters.empty() ? "" : f.parameters.back().type);
    } else {
      m.kind = f.returnType.empty() ? mbrSub : mbrFunction;
      m.returnType = f.returnType;
      m.parameters = ParametersOf(f, f.parameters.size());
    }
    members.push_back(std::move(m));
    return;
  }
  // The kind becomes read-write only when the opposite accessor turns up; a Set after a Let leaves
  // the property write-only.
  if ((get && it->kind == mbrPropertyW) || (put && it->kind == mbrPropertyR)) it->kind = mbrPropertyRW;
  // The Get decides type and parameters whatever the order: coming second, it overwrites what was
  // derived from the Let or Set, and a later Let or Set leaves them alone.
  if (get) {
    it->returnType = f.returnType;
    it->parameters = ParametersOf(f, f.parameters.size());
  }
}

ApiClass ClassOf(const Library& library, const TypeInfo& coclass, const std::string& file) {
  ApiClass out;
  out.name = coclass.name;
  out.instancing = InstancingOf(coclass.flags);
  out.description = coclass.help;
  out.file = file;
  for (const typelib::ImplementedType& impl : coclass.implemented) {
    // Interfaces that are neither default nor source are skipped, as is a negative index, which
    // cannot address the type list.
    if (impl.index < 0 || !(impl.isDefault || impl.isSource)) continue;
    const TypeInfo& type = library.types[static_cast<size_t>(impl.index)];
    for (const Function& f : type.functions) AddFunction(out.members, f, file, impl.isSource);
  }
  return out;
}

}  // namespace

ApiProject ReadBinaryInterface(const std::string& file) {
  ApiProject api;
  api.file = file;
  std::string bytes, why;
  typelib::Library library;
  // Parsing is tried only after the bytes were read, so `why` tells of the step that failed.
  if (!decoding::ReadFileBytes(file, bytes, &why) || !typelib::ReadComponent(bytes, library, why)) {
    api.warnings.push_back(Diagnostic{file, 0, "no public interface can be read: " + why});
    api.unreadable.push_back(file);
    return api;
  }
  api.library = library.name;
  // Problems inside a readable library become warnings and do not stop the reading.
  for (const std::string& problem : library.problems) api.warnings.push_back(Diagnostic{file, 0, problem});
  for (const TypeInfo& type : library.types) {
    if (type.kind == Kind::CoClass) api.classes.push_back(ClassOf(library, type, file));
    if (type.kind != Kind::Enum && type.kind != Kind::Record) continue;
    ApiBlock block{type.name, {}, file, 0};
    // A field's second text depends on the block: the value for an enumeration, empty when there
    // is none, and the type for a structure.
    for (const typelib::Variable& v : type.variables)
      block.fields.push_back(ApiField{v.name, type.kind == Kind::Enum ? (v.value ? std::to_string(*v.value) : "")
                                                                      : v.type,
                                      0});
    (type.kind == Kind::Enum ? api.enums : api.structures).push_back(std::move(block));
  }
  return api;
}

// The first CompatibleEXE32 line decides: if its value is empty, the search ends there with an
// empty result, just as when the file cannot be loaded or has no such line.
std::string CompatibleBinaryOf(const std::string& projectFile) {
  decoding::TextLines lines;
  if (!lines.Load(projectFile)) return {};
  for (size_t i = 0; i < lines.Count(); ++i) {
    std::string_view line = lines[i];
    if (!text::StartsWithNoCase(line, "CompatibleEXE32=")) continue;
    // 16 is the length of "CompatibleEXE32=". The quotes go next, so "Lib.dll" in quotes becomes
    // Lib.dll and is resolved against the project's folder.
    std::string value(text::Trim(line.substr(16)));
    value.erase(std::remove(value.begin(), value.end(), '"'), value.end());
    if (value.empty()) return {};
    return PathTools::ResolvePath(value, PathTools::FolderOf(projectFile));
  }
  return {};
}

}  // namespace quorvex
