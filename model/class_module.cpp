#include "model/class_module.h"

#include <array>
#include <unordered_map>

#include "components/decoding.h"
#include "components/path_tools.h"
#include "components/text.h"
#include "model/member.h"
#include "model/module_header.h"
#include "model/project.h"
#include "model/property_table.h"

namespace quorvex {

CClass::CClass() : members_(std::make_shared<NMembers>()) {}

CClass::~CClass() = default;

bool CClass::Init(const std::string& name, const std::string& file, const std::string& projectFile,
                  int32_t projectLine, std::shared_ptr<Diagnostics> diagnostics) {
  if (name.empty() || file.empty()) return false;
  name_ = name;
  file_ = file;
  projectFile_ = projectFile;
  projectLine_ = projectLine;
  diagnostics_ = std::move(diagnostics);
  try {
    members_->Attach(shared_from_this());
  } catch (const std::bad_weak_ptr&) {
    // A class not held by a shared_ptr keeps members without an owner.
  }
  return true;
}

bool CClass::Refresh() {
  try {
    ReadHeader();
  } catch (...) {
  }
  return true;
}

namespace {

InstancingConstants InstancingOf(const ModuleHeader& h) {
  if (!h.exposed) return clsPrivate;
  if (!h.creatable) return clsPublicNotCreatable;
  if (h.multiUse) return h.global ? clsGlobalMultiUse : clsMultiUse;
  return h.global ? clsGlobalSingleUse : clsSingleUse;
}

}  // namespace

// Instancing and description from the attribute lines among the first 20.
// A file that cannot be read, or whose head names no module, costs the
// class its content; the user is told at the project's "Class=" line.
void CClass::ReadHeader() {
  decoding::TextLines lines;
  std::string why;
  if (!lines.LoadHead(file_, 20, &why) && diagnostics_)
    diagnostics_->Warn(projectFile_, projectLine_, "class file " + Quote(file_, 200) + " " + why + "; class " +
                                                       Quote(name_) + " is not documented");
  const ModuleHeader header = ReadModuleHeader(lines);
  if (header.described) description_ = header.description;  // kept when the line is gone
  instancing_ = InstancingOf(header);
  if (why.empty() && !header.named && diagnostics_)
    diagnostics_->Warn(file_, 0, "holds no class module (no \"Attribute VB_Name\" line among its first 20); class " +
                                     Quote(name_) + " is not documented");
}

namespace {

using Entry = PropertyEntry<CClass>;
const std::array<Entry, 5> kClassProperties{{
    {"Members", [](const CClass& c) -> PropertyValue { return ObjectValue(c.Members()); }},
    {"Name", [](const CClass& c) -> PropertyValue { return c.Name(); }},
    {"File", [](const CClass& c) -> PropertyValue { return c.File(); }},
    {"Instancing", [](const CClass& c) -> PropertyValue { return static_cast<int32_t>(c.Instancing()); }},
    {"Description", [](const CClass& c) -> PropertyValue { return c.Description(); }},
}};

}  // namespace

PropertyValue CClass::GetProperty(std::string_view name) const { return ReadProperty(kClassProperties, *this, name); }

// One class per "Class=<name>; <file>" line of the project file; a line
// without ";" names no file and is passed over.
void NClasses::LoadItems() {
  auto project = Parent();
  if (!project) return;
  Diagnostics& diagnostics = *project->DiagnosticsSink();
  decoding::TextLines lines;
  std::string why;
  if (!lines.Load(project->File(), &why)) {
    diagnostics.Warn(project->File(), 0, "the project file " + why);
    return;
  }
  const std::string folder = project->Folder();
  std::unordered_map<std::string, size_t> named;  // resolved path -> its first line (1-based)
  for (size_t i = 0; i < lines.Count(); ++i) {
    std::string_view line = lines[i];
    if (!text::StartsWithNoCase(line, "Class=")) continue;
    std::string_view body = line.substr(6);
    size_t semicolon = body.find(';');
    if (semicolon == std::string_view::npos) continue;
    std::string_view name = body.substr(0, semicolon);
    std::string_view file = body.substr(semicolon + 1);
    file = text::Trim(file.substr(0, file.find(';')));
    const int32_t lineNumber = static_cast<int32_t>(i + 1);
    std::string path = PathTools::ResolvePath(std::string(file), folder);
    auto [first, added] = named.emplace(path, i + 1);
    if (!added)
      diagnostics.Warn(project->File(), lineNumber,
                       "class file " + Quote(file) + " is named again (first on line " +
                           std::to_string(first->second) + "); it is documented once more");
    auto item = std::make_shared<CClass>();
    item->Init(std::string(name), path, project->File(), lineNumber, project->DiagnosticsSink());
    Append(std::move(item));
  }
  if (Count() == 0) diagnostics.Warn(project->File(), 0, "the project names no class module (no \"Class=\" line)");
}

}  // namespace quorvex
