/*
 * Binds a VB project file to its collections of classes, structures and enumerations, and reads
 * its name, settings and source blocks when asked. ConstructObject attaches the collections and
 * must precede their loading; CleanUp detaches them for good. While HoldReadings is on, the
 * project file, the blocks of both kinds and the class texts read ahead are kept in `held_` and
 * shared between callers. Outside a hold the project file and the blocks are read afresh at each
 * request. The name and the settings are kept after their first read until the project is bound
 * again.
 */
#include "model/project.h"

#include <array>

#include "components/decoding.h"
#include "components/path_tools.h"
#include "components/text.h"
#include "model/block_scan.h"
#include "model/class_module.h"
#include "model/classes_ahead.h"
#include "model/enumeration.h"
#include "model/member.h"
#include "model/parameter.h"
#include "model/project_file.h"
#include "model/property_table.h"
#include "model/source_cache.h"
#include "model/structure.h"

namespace quorvex {

// What lives no longer than one hold. Replacing the whole object empties it in one step, the
// read-ahead objects and their threads included.
struct CProject::Held {
  std::optional<std::vector<block_scan::Block>> kinds[2];  // types, enums: found, not yet taken
  std::shared_ptr<const ProjectFile> file;
  std::unique_ptr<HeaderAhead> heads;
  std::unique_ptr<BodyAhead> bodies;
};

// The collections exist from here on but have no parent yet: shared_from_this cannot be used
// before a shared pointer owns the project, so ConstructObject attaches them.
CProject::CProject()
    : diagnostics_(std::make_shared<Diagnostics>()),
      classes_(std::make_shared<NClasses>()),
      structures_(std::make_shared<NStructures>()),
      enums_(std::make_shared<NEnums>()),
      sources_(std::make_unique<SourceCache>()),
      held_(std::make_unique<Held>()),
      lines_budget_(block_scan::kKeptLinesBudget) {}

// Defined here because destroying `held_` needs the complete Held, which is declared in this
// source alone.
CProject::~CProject() = default;

// Binds without opening the file, so true does not mean that it exists; a missing file shows at
// the first read.
bool CProject::ConstructObject(const std::string& sFile) {
  if (sFile.empty()) return false;
  try {
    // Throws when no shared pointer owns the project. It stands before the assignments, so such a
    // failure leaves the project unchanged.
    auto self = shared_from_this();
    file_ = sFile;
    // A project bound to another file must not answer with the name or settings of the one before.
    name_.reset();
    settings_.reset();
    if (classes_) classes_->Attach(self);
    if (structures_) structures_->Attach(self);
    if (enums_) enums_->Attach(self);
    return true;
  } catch (...) {
    return false;  // a project must be made with std::make_shared
  }
}

void CProject::HoldReadings(bool hold, int threads) {
  try {
    holding_ = hold;
    if (hold) ++holdNumber_;
    threads_ = hold ? threads : 0;
    sources_->Hold(hold);
    *held_ = Held{};
    // The start of a hold also empties `held_`, so nothing is carried over from an earlier one;
    // the collections are told to drop theirs at the end alone.
    if (hold) return;
    if (classes_) classes_->DropHeld();
    if (structures_) structures_->DropHeld();
    if (enums_) enums_->DropHeld();
  } catch (...) {
    // After a failure the project goes on without a hold, and every reader reads for itself.
    holding_ = false;
  }
}

// Gives the blocks of one kind, enumerations or types. Outside a hold that kind alone is scanned;
// within one, the first request scans for both and parks the other kind for its own request.
void CProject::ScanBlocks(bool enums, std::vector<block_scan::Block>& out) {
  out.clear();
  if (!classes_) return;
  const int kind = enums ? 1 : 0;
  std::vector<std::vector<block_scan::Block>> found;
  if (!holding_) {
    // The other kind's blocks keep what they kept.
    const size_t other = kept_lines_[1 - kind];
    // Both kinds share one budget. With a budget of 100 and 30 kept by the other kind, 70 are left
    // for this one; if the other keeps 100 or more the result is 0, where a plain unsigned
    // subtraction would wrap to a huge number.
    block_scan::ScanKinds(*classes_, {enums ? block_scan::kEnumKeywords : block_scan::kTypeKeywords}, found, 0,
                          lines_budget_ > other ? lines_budget_ - other : 0);
    out = std::move(found[0]);
    kept_lines_[kind] = block_scan::KeptBytes(out);
    return;
  }
  // Parked blocks are handed over once. A second request for the same kind within the hold scans
  // again.
  if (auto& parked = held_->kinds[kind]) {
    out = std::move(*parked);
    parked.reset();
    return;
  }
  block_scan::ScanKinds(*classes_, {block_scan::kTypeKeywords, block_scan::kEnumKeywords}, found, threads_,
                        lines_budget_);
  // The parked kind is counted too, though nobody has taken it yet, so that a later scan outside
  // the hold sees what it uses.
  for (size_t k = 0; k < 2; ++k) kept_lines_[k] = block_scan::KeptBytes(found[k]);
  out = std::move(found[static_cast<size_t>(kind)]);
  held_->kinds[1 - kind] = std::move(found[static_cast<size_t>(1 - kind)]);
}

// Gives nullptr when the file cannot be loaded. A failure is not kept, so the next call tries
// again even within a hold.
std::shared_ptr<const ProjectFile> CProject::ReadProjectFile(std::string* why) const {
  if (holding_ && held_->file) return held_->file;
  auto file = std::make_shared<ProjectFile>();
  if (!file->Load(file_, why)) return nullptr;
  if (holding_) held_->file = file;
  return file;
}

namespace {

using ClassList = std::shared_ptr<const std::vector<std::shared_ptr<CClass>>>;

// Starts reading `classes` ahead into `ahead` with `threads` threads while
// readings are held; without threads every class reads its own.
template <class Reading, class Read>
void StartAhead(std::unique_ptr<ClassesAhead<Reading>>& ahead, bool holding, int threads, ClassList classes,
                Read read) {
  ahead.reset();
  // One thread fewer than `threads` is asked for, so 4 gives 3 and anything below 2 would leave
  // none. A single class is not worth reading ahead.
  if (!holding || threads < 2 || !classes || classes->size() < 2) return;
  try {
    ahead = std::make_unique<ClassesAhead<Reading>>(std::move(classes), threads - 1, read);
  } catch (...) {
    // No threads: every class reads its own, with the same results.
  }
}

template <class Reading>
std::optional<Reading> TakeAhead(std::unique_ptr<ClassesAhead<Reading>>& ahead, bool holding, const CClass& clss) {
  // No value means that nothing was read ahead for the caller to take, and the class has to read
  // its own text.
  if (!holding || !ahead) return std::nullopt;
  std::optional<Reading> read = ahead->Take(clss);
  if (ahead->Finished()) ahead.reset();  // its threads end
  return read;
}

}  // namespace

void CProject::ReadHeadsAhead(ClassList classes) {
  StartAhead(held_->heads, holding_, threads_, std::move(classes), [](const CClass& c) { return c.ReadHead(); });
}

std::optional<HeadReading> CProject::TakeHead(const CClass& clss) { return TakeAhead(held_->heads, holding_, clss); }

void CProject::ReadBodiesAhead(ClassList classes) {
  StartAhead(held_->bodies, holding_, threads_, std::move(classes), [](const CClass& c) { return c.ReadBodyAhead(); });
}

std::optional<BodyReading> CProject::TakeBody(const CClass& clss) { return TakeAhead(held_->bodies, holding_, clss); }

void CProject::CleanUp() {
  // Comes first so that the read-ahead threads have ended before the classes they read are taken
  // apart.
  HoldReadings(false);
  try {
    if (classes_)
      for (const auto& item : *classes_) {
        // Asks for the members only if they were ever made; otherwise cleaning up would create a
        // collection just to empty it.
        NMembers* members = item->members_.IfMade();
        if (!members) continue;
        // Works from the inside out: the parameters are reached through their members, so they are
        // cleaned before the member collection is.
        for (const auto& member : *members) member->Parameters()->CleanUp();
        members->CleanUp();
      }
    if (structures_)
      for (const auto& item : *structures_) item->CleanUp();
    if (enums_)
      for (const auto& item : *enums_) item->CleanUp();
    // A client may hold a collection; it must not read through this project again.
    if (classes_) classes_->CleanUp();
    if (structures_) structures_->CleanUp();
    if (enums_) enums_->CleanUp();
    // With the pointers gone a second CleanUp has nothing to do, and a later ConstructObject has
    // no collections to attach.
    classes_.reset();
    structures_.reset();
    enums_.reset();
  } catch (...) {
  }
}

void CProject::ShareDiagnostics(std::shared_ptr<Diagnostics> sink) {
  // A null sink is ignored, so the project keeps the diagnostics it already has.
  if (sink) diagnostics_ = std::move(sink);
}

std::string CProject::Folder() const {
  try {
    return PathTools::FolderOf(file_);
  } catch (...) {
    return {};
  }
}

namespace {

// The value of a "<key>=<value>" line: quotes removed, trimmed. The key is
// compared over its length alone, so the character after it is skipped
// unseen, as VB writes "Title=".
std::string LineValue(std::string_view line, size_t keyLength) {
  // MidChars counts from 1. For `Title="My App"` the key length is 5, reading starts at character
  // 7, just after the "=", and the result is My App. Quotes inside the value are removed as well.
  return std::string(text::Trim(text::RemoveChar(text::MidChars(line, keyLength + 2), '"')));
}

}  // namespace

// The "Title" line's value; without one (or with an empty one) the "Name="
// line's, and without that the project file's name without its extension.
std::string CProject::Name() const {
  // An empty result is kept like any other, so a file that could not be read is not tried again
  // until the project is bound anew.
  if (!name_) name_ = ReadName();
  return *name_;
}

std::string CProject::ReadName() const {
  try {
    decoding::TextLines lines;
    if (!lines.Load(file_)) return {};
    std::string name;
    for (size_t i = 0; i < lines.Count(); ++i)
      if (text::StartsWithNoCase(lines[i], "Title")) {
        // The first line that starts with "Title" ends the search, even when its value is empty;
        // the "Name=" line is then looked for.
        name = LineValue(lines[i], 5);
        break;
      }
    for (size_t i = 0; i < lines.Count() && name.empty(); ++i)
      if (text::StartsWithNoCase(lines[i], "Name=")) {
        // The length is 4 although "Name=" has five characters, because LineValue itself skips the
        // "=".
        name = LineValue(lines[i], 4);
        break;
      }
    if (!name.empty()) return name;
    std::string title = PathTools::FileTitle(file_);
    // The last dot counts: "Nav.vbp" gives Nav and "a.b.vbp" gives a.b. A name with its sole dot
    // in front is kept whole, as cutting it would leave nothing.
    size_t dot = title.rfind('.');
    return dot == std::string::npos || dot == 0 ? title : title.substr(0, dot);
  } catch (...) {
    return {};
  }
}

const CProject::Settings& CProject::ReadSettings() const {
  if (settings_) return *settings_;
  // Filled in before the reading starts, so a failed read leaves empty settings that are kept, and
  // the file is not opened again for each property.
  settings_.emplace();
  try {
    const auto file = ReadProjectFile();
    if (!file) return *settings_;
    auto value = [&file](std::string_view key) { return text::StringLiteralValue(file->Value(key).value_or("")); };
    auto part = [&value](std::string_view key) {
      std::string v = value(key);
      // A missing part of the version counts as 0: MajorVer 2 and RevisionVer 7 without a MinorVer
      // give "2.0.7". If the file itself cannot be read the version stays empty and is not
      // "0.0.0".
      return v.empty() ? std::string("0") : v;
    };
    // This is the "Name" key alone, so it can differ from Name(), which prefers the title.
    settings_->library = value("Name");
    settings_->type = value("Type");
    settings_->description = value("Description");
    settings_->version = part("MajorVer") + "." + part("MinorVer") + "." + part("RevisionVer");
  } catch (...) {
  }
  return *settings_;
}

std::string CProject::LibraryName() const { return ReadSettings().library; }
std::string CProject::ProjectType() const { return ReadSettings().type; }
std::string CProject::Description() const { return ReadSettings().description; }
std::string CProject::Version() const { return ReadSettings().version; }

namespace {

using Entry = PropertyEntry<CProject>;
// The array's size is part of its type and has to grow with the list. Reading Name or one of the
// settings through this table may open the project file, just as the direct call does.
const std::array<Entry, 10> kProjectProperties{{
    {"Classes", [](const CProject& p) -> PropertyValue { return ObjectValue(p.Classes()); }},
    {"Structures", [](const CProject& p) -> PropertyValue { return ObjectValue(p.Structures()); }},
    {"Enums", [](const CProject& p) -> PropertyValue { return ObjectValue(p.Enums()); }},
    {"File", [](const CProject& p) -> PropertyValue { return p.File(); }},
    {"Folder", [](const CProject& p) -> PropertyValue { return p.Folder(); }},
    {"Name", [](const CProject& p) -> PropertyValue { return p.Name(); }},
    {"LibraryName", [](const CProject& p) -> PropertyValue { return p.LibraryName(); }},
    {"ProjectType", [](const CProject& p) -> PropertyValue { return p.ProjectType(); }},
    {"Description", [](const CProject& p) -> PropertyValue { return p.Description(); }},
    {"Version", [](const CProject& p) -> PropertyValue { return p.Version(); }},
}};

}  // namespace

PropertyValue CProject::GetProperty(std::string_view name) const {
  return ReadProperty(kProjectProperties, *this, name);
}

const PropertyTable* CProject::Properties() const { return TableOf(kProjectProperties); }

}  // namespace quorvex
