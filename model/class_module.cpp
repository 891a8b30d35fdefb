#include "model/class_module.h"

#include <array>
#include <unordered_map>

#include "components/decoding.h"
#include "components/path_tools.h"
#include "components/text.h"
#include "model/member.h"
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

// A project is bound until its CleanUp drops its collections.
std::shared_ptr<CProject> CClass::Project() const {
  auto project = project_.lock();
  return project && project->Classes() ? project : nullptr;
}

bool CClass::Refresh() {
  if (!Project()) return false;
  try {
    ReadHeader();
  } catch (...) {
  }
  return true;
}

namespace {

// True when `line` begins with `attribute` and the four characters from the
// 1-based position `valueAt` are "True" (the form "Attribute X = True").
bool IsTrueAttribute(std::string_view line, std::string_view attribute, size_t valueAt) {
  return text::StartsWithNoCase(line, attribute) && text::EqualsNoCase(text::MidChars(line, valueAt, 4), "True");
}

InstancingConstants InstancingOf(bool exposed, bool creatable, bool global, bool multiUse) {
  if (!exposed) return clsPrivate;
  if (!creatable) return clsPublicNotCreatable;
  if (multiUse) return global ? clsGlobalMultiUse : clsMultiUse;
  return global ? clsGlobalSingleUse : clsSingleUse;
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
  const size_t n = lines.Count();
  bool exposed = false, creatable = false, global = false, multiUse = false, named = false;
  for (size_t i = 0; i < n; ++i) {
    std::string_view line = lines[i];
    if (!named && text::StartsWithNoCase(line, "Attribute VB_Name")) {
      named = true;
      line_ = static_cast<int32_t>(i + 1);
    }
    exposed = exposed || IsTrueAttribute(line, "Attribute VB_Exposed", 24);
    creatable = creatable || IsTrueAttribute(line, "Attribute VB_Creatable", 26);
    global = global || IsTrueAttribute(line, "Attribute VB_GlobalNameSpace", 32);
    multiUse = multiUse || (text::FindNoCase(line, "MultiUse") != text::npos && line.find("-1") != std::string_view::npos);
    if (text::StartsWithNoCase(line, "Attribute VB_Description")) {
      size_t e = line.find('=');
      if (e != std::string_view::npos) description_ = text::RemoveChar(text::Trim(line.substr(e + 1)), '"');
    }
  }
  instancing_ = InstancingOf(exposed, creatable, global, multiUse);
  if (why.empty() && !named && diagnostics_)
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
    item->project_ = project;
    Append(std::move(item));
  }
  if (Count() == 0) diagnostics.Warn(project->File(), 0, "the project names no class module (no \"Class=\" line)");
}

}  // namespace quorvex
