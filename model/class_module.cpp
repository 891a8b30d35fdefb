#include "model/class_module.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <optional>

#include "components/decoding.h"
#include "components/path_tools.h"
#include "components/text.h"
#include "model/classes_ahead.h"
#include "model/conditional_compilation.h"
#include "model/doc_comment.h"
#include "model/member.h"
#include "model/module_header.h"
#include "model/module_source.h"
#include "model/project.h"
#include "model/project_file.h"
#include "model/property_table.h"
#include "model/source_cache.h"
#include "model/text_shelf.h"

namespace quorvex {

struct CClass::Shared {
  std::weak_ptr<CProject> project;
  std::shared_ptr<const ProjectFile> file;
  std::string library;  // the project's Name= value
  std::shared_ptr<const CompileContext> compile;
  std::shared_ptr<Diagnostics> diagnostics;
  // Written by ReadHeader alone, on the thread that refreshes the classes
  // (the read-ahead threads only read heads).
  TextShelf descriptions;
  std::atomic<uint32_t> holders{0};
};

void CClass::Release::operator()(Shared* shared) const {
  if (shared && shared->holders.fetch_sub(1, std::memory_order_acq_rel) == 1) delete shared;
}

CClass::SharedHold CClass::Hold(Shared* shared) {
  if (shared) shared->holders.fetch_add(1, std::memory_order_relaxed);
  return SharedHold(shared);
}

CClass::CClass() : header_hold_(0), instancing_(0), body_read_(0) {}

CClass::~CClass() = default;

namespace {

// A file-only module line gives the file's name without its extension until
// the header's VB_Name is read.
std::string FileStem(std::string_view path) {
  std::string title = PathTools::FileTitle(std::string(path));
  size_t dot = title.rfind('.');
  return dot == std::string::npos || dot == 0 ? title : title.substr(0, dot);
}

}  // namespace

bool CClass::Init(Shared* shared, uint32_t module) {
  shared_ = Hold(shared);
  if (!shared_ || module >= shared_->file->Modules().size()) return false;
  const ModuleKind kind = shared_->file->Modules()[module].kind;
  module_ = kNoModule + static_cast<uint32_t>(kind);  // its kind, until its file is known
  const bool named = kind == ProjectModule::Kind::Class;
  const std::string path = shared_->file->PathOf(module);
  const std::string stem = named ? std::string() : FileStem(path);
  if (path.empty() || (named ? shared_->file->NameOf(module).empty() : stem.empty())) return false;
  if (!named) Rename(stem);
  module_ = module;
  return true;
}

void CClass::Rename(std::string_view name) {
  if (!extra_) extra_ = std::make_unique<Extra>();
  extra_->name = name;
}

std::string CClass::Name() const {
  if (extra_ && !extra_->name.empty()) return extra_->name;
  return HasModule() ? std::string(shared_->file->NameOf(module_)) : std::string();
}

ModuleKind CClass::KindOf() const {
  return HasModule() ? shared_->file->Modules()[module_].kind : static_cast<ModuleKind>(module_ - kNoModule);
}

std::string CClass::Description() const {
  return shared_ ? std::string(shared_->descriptions.At(description_)) : std::string();
}

std::shared_ptr<NMembers> CClass::Members() const {
  // A class not held by a shared_ptr, or one without a file, keeps members without an owner.
  return members_.Get(HasModule() ? std::const_pointer_cast<CClass>(weak_from_this().lock()) : nullptr);
}

// The members are many small objects: while a thread reads ahead, it lets
// them go, off the walk's thread.
void CClass::LetGoMembers() const {
  const auto project = AnyProject();
  NMembers* made = members_.IfMade();
  if (!project) {
    if (made) made->Clear();
    return members_.LetGo();
  }
  SourceCache& sources = project->Sources();
  if (made) sources.Discard(made->Release());
  members_.LetGo([&](std::shared_ptr<NMembers> collection) { sources.Discard(std::move(collection)); });
}

std::string CClass::File() const { return HasModule() ? shared_->file->PathOf(module_) : std::string(); }

const std::shared_ptr<const CompileContext>& CClass::Compile() const {
  static const std::shared_ptr<const CompileContext> none;
  return shared_ ? shared_->compile : none;
}

std::shared_ptr<CProject> CClass::AnyProject() const { return shared_ ? shared_->project.lock() : nullptr; }

// A project is bound until its CleanUp drops its collections.
std::shared_ptr<CProject> CClass::Project() const {
  auto project = AnyProject();
  return project && project->Classes() ? project : nullptr;
}

bool CClass::Refresh() {
  auto project = Project();
  if (!project) return false;
  const uint64_t hold = project->HoldsReadings() ? project->HoldNumber() : 0;
  if (hold != 0 && header_hold_ == hold) return true;
  header_hold_ = hold < (1u << 24) ? static_cast<uint32_t>(hold) : 0;
  body_read_ = false;
  try {
    ReadHeader();
  } catch (...) {
  }
  return true;
}

std::string CClass::ProjectFileName() const {
  const auto project = AnyProject();
  return project ? project->File() : std::string();
}

std::string CClass::Kind() const { return std::string(KindName(KindOf())); }

std::string CClass::ProgID() const { return (shared_ ? shared_->library : std::string()) + "." + Name(); }

std::string CClass::Implements() const {
  ReadBody();
  return extra_ ? extra_->implements : std::string();
}

std::string CClass::Comment() const {
  ReadBody();
  return extra_ ? extra_->comment : std::string();
}

std::shared_ptr<const ModuleSource> CClass::Source() const {
  if (auto project = AnyProject()) return project->Sources().Get(File(), Compile());
  auto source = std::make_shared<ModuleSource>();
  return source->Load(File(), Compile().get()) ? source : nullptr;
}

void CClass::ReadBody() const {
  if (body_read_) return;
  body_read_ = true;
  std::string implements, comment;
  try {
    const auto project = AnyProject();
    if (auto ahead = project ? project->TakeBody(*this) : std::nullopt) {
      // Read by a thread in the order a listing asks: its warnings come now,
      // when a reading here would have found them.
      if (ahead->warnings) ahead->warnings->PassOn();
      if (!ahead->ok) return;
      implements = std::move(ahead->implements);
      comment = std::move(ahead->comment);
    } else {
      const auto source = Source();
      if (!source) return;
      if (auto body = project ? project->Sources().TakeBody(*source, *this) : std::nullopt) {
        implements = std::move(body->implements);
        comment = std::move(body->comment);
      } else {
        ReadBodyOf(*source, implements, comment);
      }
    }
  } catch (...) {
    // What was read stays; a file that cannot be read was warned about by ReadHeader.
  }
  if (!implements.empty() || !comment.empty()) {
    if (!extra_) extra_ = std::make_unique<Extra>();
  } else if (extra_ && extra_->name.empty()) {
    extra_.reset();
    return;
  }
  if (extra_) {
    extra_->implements = std::move(implements);
    extra_->comment = std::move(comment);
  }
}

void CClass::ReadBodyOf(const ModuleSource& lines, std::string& implements, std::string& comment) {
  const size_t start = lines.Header().codeStart;
  if (start < lines.Count()) comment = doc_comment::After(lines, start);
  for (size_t i = start; i < lines.Count(); ++i) {
    // The statement begins the line; most lines are passed over on their first letter.
    const std::string_view head = text::TrimLeft(lines[i]);
    if (head.empty() || (head.front() | 0x20) != 'i') continue;
    std::string_view line = text::CutComment(lines[i]);
    if (!text::StartsWithKeyword(line, "Implements")) continue;
    if (!implements.empty()) implements += ", ";
    implements += text::Trim(line.substr(10));
  }
}

namespace {

InstancingConstants InstancingOf(const ModuleHeader& h) {
  if (!h.exposed) return clsPrivate;
  if (!h.creatable) return clsPublicNotCreatable;
  if (h.multiUse) return h.global ? clsGlobalMultiUse : clsMultiUse;
  return h.global ? clsGlobalSingleUse : clsSingleUse;
}

}  // namespace

// Instancing and description from the attribute lines among the first 20
// (after the form description of a control, page or document, whose name is
// its VB_Name). A file that cannot be read, or whose head names no module,
// costs the class its content; the user is told at the project's line.
HeadReading CClass::ReadHead() const {
  HeadReading read;
  decoding::TextLines lines;
  // A form description has no bound on its length, so such a file is read whole.
  const std::string file = File();
  read.ok = KindOf() == ProjectModule::Kind::Class ? lines.LoadHead(file, 20, &read.why) : lines.Load(file, &read.why);
  read.header = ReadModuleHeader(lines);
  return read;
}

BodyReading CClass::ReadBodyAhead() const {
  BodyReading read;
  read.warnings.emplace(Compile());
  ModuleSource source;
  read.ok = source.Load(File(), read.warnings->Context());
  if (read.ok) ReadBodyOf(source, read.implements, read.comment);
  return read;
}

// A class refreshed again keeps the place of a description that stayed the same.
void CClass::KeepDescription(std::string_view description) {
  if (!shared_ || shared_->descriptions.At(description_) == description) return;
  if (auto place = shared_->descriptions.Keep(description)) {
    description_ = *place;
    return;
  }
  if (HasModule())
    shared_->diagnostics->Warn(
        ProjectFileName(), shared_->file->Modules()[module_].line,
        "the description of class " + Quote(Name()) + " is not kept: the project's descriptions are too long");
}

void CClass::ReadHeader() {
  const auto project = AnyProject();
  std::optional<HeadReading> ahead = project ? project->TakeHead(*this) : std::nullopt;
  const HeadReading read = ahead ? std::move(*ahead) : ReadHead();
  const bool ok = read.ok;
  const std::string& why = read.why;
  const ModuleHeader& header = read.header;
  // A class without a file warns about nothing.
  Diagnostics* diagnostics = HasModule() ? shared_->diagnostics.get() : nullptr;
  const ModuleKind kind = KindOf();
  if (!ok && diagnostics)
    diagnostics->Warn(
        ProjectFileName(), shared_->file->Modules()[module_].line,
        "class file " + Quote(File(), 200) + " " + why + "; class " + Quote(Name()) + " is not documented");
  line_ = header.nameLine;
  if (header.described) KeepDescription(header.description);  // kept when the line is gone
  instancing_ = kind == ProjectModule::Kind::Class ? InstancingOf(header) : header.exposed ? clsMultiUse : clsPrivate;
  if (kind != ProjectModule::Kind::Class && header.named && !header.name.empty() && header.name != Name())
    Rename(header.name);
  if (why.empty() && !header.named && diagnostics)
    diagnostics->Warn(File(), 0,
                      std::string("holds no class module (no \"Attribute VB_Name\" line among its first 20") +
                          (kind == ProjectModule::Kind::Class ? "" : " after its form description") + "); class " +
                          Quote(Name()) + " is not documented");
}

namespace {

using Entry = PropertyEntry<CClass>;
const std::array<Entry, 9> kClassProperties{{
    {"Members", [](const CClass& c) -> PropertyValue { return ObjectValue(c.Members()); }},
    {"Name", [](const CClass& c) -> PropertyValue { return c.Name(); }},
    {"File", [](const CClass& c) -> PropertyValue { return c.File(); }},
    {"Instancing", [](const CClass& c) -> PropertyValue { return static_cast<int32_t>(c.Instancing()); }},
    {"Description", [](const CClass& c) -> PropertyValue { return c.Description(); }},
    {"Kind", [](const CClass& c) -> PropertyValue { return c.Kind(); }},
    {"Implements", [](const CClass& c) -> PropertyValue { return c.Implements(); }},
    {"ProgID", [](const CClass& c) -> PropertyValue { return c.ProgID(); }},
    {"Comment", [](const CClass& c) -> PropertyValue { return c.Comment(); }},
}};

}  // namespace

PropertyValue CClass::GetProperty(std::string_view name) const { return ReadProperty(kClassProperties, *this, name); }

const PropertyTable* CClass::Properties() const { return TableOf(kClassProperties); }

namespace {

struct NamedAgain {
  uint32_t module;
  int32_t firstLine;  // of the first module that names its file
};

// The class modules whose file (resolved) an earlier one names, in module
// order. Found by sorting the paths' hashes, so that no path is kept: a
// map of 50,000 paths would leave as many holes in the heap.
std::vector<NamedAgain> FilesNamedAgain(const ProjectFile& file) {
  const auto& modules = file.Modules();
  std::vector<std::pair<size_t, uint32_t>> keys;  // the path's hash, the module
  keys.reserve(modules.size());
  for (uint32_t place = 0; place < modules.size(); ++place)
    if (modules[place].kind != ProjectModule::Kind::Module)
      keys.emplace_back(std::hash<std::string>{}(file.PathOf(place)), place);
  std::sort(keys.begin(), keys.end());
  std::vector<NamedAgain> again;
  for (size_t run = 0, end = 0; run < keys.size(); run = end) {
    for (end = run + 1; end < keys.size() && keys[end].first == keys[run].first;) ++end;
    if (end - run == 1) continue;
    // The same hash: the paths tell whether it is the same file, each against the first of its kind.
    std::vector<std::pair<std::string, uint32_t>> paths;
    for (size_t k = run; k < end; ++k) {
      std::string path = file.PathOf(keys[k].second);
      auto first = std::find_if(paths.begin(), paths.end(), [&](const auto& p) { return p.first == path; });
      if (first != paths.end())
        again.push_back({keys[k].second, static_cast<int32_t>(modules[first->second].line)});
      else
        paths.emplace_back(std::move(path), keys[k].second);
    }
  }
  std::sort(again.begin(), again.end(), [](const NamedAgain& a, const NamedAgain& b) { return a.module < b.module; });
  return again;
}

}  // namespace

// One class per "Class=<name>; <file>" line of the project file and one per
// "UserControl=", "PropertyPage=" and "UserDocument=" line, in file order;
// a class line without ";" names no file and is passed over.
bool NClasses::HoldsReadings() const {
  auto project = Parent();
  return project && project->HoldsReadings();
}

void NClasses::LoadItems() {
  auto project = Parent();
  if (!project) return;
  Diagnostics& diagnostics = *project->DiagnosticsSink();
  std::string why;
  const auto read = project->ReadProjectFile(&why);
  if (!read) {
    diagnostics.Warn(project->File(), 0, "the project file " + why);
    return;
  }
  const ProjectFile& projectFile = *read;
  const auto shared = CClass::Hold(new CClass::Shared);
  shared->project = project;
  shared->file = read;
  shared->library = text::StringLiteralValue(projectFile.Value("Name").value_or(""));
  shared->compile = CompileContext::Make(projectFile.Value("CondComp").value_or(""), project->DiagnosticsSink());
  shared->diagnostics = project->DiagnosticsSink();
  const std::vector<NamedAgain> again = FilesNamedAgain(projectFile);
  auto nextAgain = again.begin();
  const auto& modules = projectFile.Modules();
  for (uint32_t place = 0; place < modules.size(); ++place) {
    const ProjectModule& module = modules[place];
    if (module.kind == ProjectModule::Kind::Module) continue;
    if (nextAgain != again.end() && nextAgain->module == place)
      diagnostics.Warn(project->File(), module.line,
                       "class file " + Quote(projectFile.WrittenOf(place)) + " is named again (first on line " +
                           std::to_string((nextAgain++)->firstLine) + "); it is documented once more");
    auto item = std::make_shared<CClass>();
    item->Init(shared.get(), place);
    Append(std::move(item));
  }
  if (Count() == 0) diagnostics.Warn(project->File(), 0, "the project names no class module (no \"Class=\" line)");
  // The walk refreshes the classes in this order: their heads are read ahead.
  if (project->HoldsReadings()) project->ReadHeadsAhead(Snapshot());
}

}  // namespace quorvex
