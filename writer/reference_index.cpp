#include "writer/reference_index.h"

#include <algorithm>
#include <utility>

#include "components/decoding.h"
#include "components/text.h"
#include "model/class_module.h"
#include "model/enumeration.h"
#include "model/project.h"
#include "model/structure.h"
#include "writer/file_names.h"
#include "writer/link_text.h"
#include "writer/template_sections.h"

namespace quorvex {

namespace {

constexpr std::string_view kGroupSuffix[3] = {"Classes", "Structures", "Enums"};
constexpr std::string_view kStartGroup[3] = {"StartClasses", "StartStructures", "StartEnums"};
constexpr std::string_view kEndGroup[3] = {"EndClasses", "EndStructures", "EndEnums"};
constexpr std::string_view kStartItem[3] = {"StartClass", "StartStructure", "StartEnum"};
constexpr std::string_view kEndItem[3] = {"EndClass", "EndStructure", "EndEnum"};

// Mirrors CTemplateWriter::WriteSection: a "#" section claims the item's
// own file; an "@" section does when no enclosing level has a file.
ReferenceLayout::Level LevelOf(const CTemplateSections& sections, std::string_view start, std::string_view end,
                               bool enclosingFile) {
  auto written = [&](std::string_view step) {
    auto lines = sections.GetSectionLines(step);
    return lines && lines->Count() > 0 ? sections.GetSectionKind(step) : secNone;
  };
  const SectionKindConstants a = written(start), b = written(end);
  ReferenceLayout::Level level;
  level.fileHead = a == secFile;
  level.claimsAtStart = a == secFile || (!enclosingFile && a == secInline);
  level.claims = level.claimsAtStart || b == secFile || (!enclosingFile && b == secInline);
  return level;
}

}  // namespace

ReferenceLayout LayoutOf(const CTemplateSections& sections) {
  ReferenceLayout layout;
  layout.project = LevelOf(sections, "StartProject", "EndProject", false);
  for (int g = 0; g < 3; ++g) {
    layout.groups[g] = LevelOf(sections, kStartGroup[g], kEndGroup[g], layout.project.fileHead);
    layout.items[g] =
        LevelOf(sections, kStartItem[g], kEndItem[g], layout.groups[g].fileHead || layout.project.fileHead);
  }
  layout.namedFiles = sections.NamedFiles();
  return layout;
}

CReferenceIndex::CReferenceIndex(std::shared_ptr<CProject> project, ReferenceGroups groups, ReferenceLayout layout,
                                 std::string extension)
    : groups_(groups), layout_(std::move(layout)), extension_(std::move(extension)), project_(std::move(project)) {}

CReferenceIndex::~CReferenceIndex() = default;

CReferenceIndex& CReferenceIndex::Built() {
  if (!built_) {
    built_ = true;
    try {
      Read();
    } catch (...) {
      // What was read stays; links to the rest are left out.
    }
  }
  return *this;
}

std::string CReferenceIndex::AnchorOf(ReferenceKind kind, std::string_view name) {
  static constexpr std::string_view kPrefix[3] = {"class-", "type-", "enum-"};
  return std::string(kPrefix[static_cast<int>(kind)]) + AnchorText(name);
}

// The name of the first class (in the project's order) of a class file.
// The classes are found through their files' hashes, so that no copy of
// every path is kept while the index is made.
class CReferenceIndex::ClassFiles {
 public:
  explicit ClassFiles(std::shared_ptr<NClasses> classes) : classes_(std::move(classes)) {
    first_.reserve(static_cast<size_t>(classes_->Count()));
    int32_t place = 0;
    for (const auto& clss : *classes_) first_.emplace(std::hash<std::string>{}(clss->File()), ++place);
  }
  // The name of the first class of `file`, kept by `index` once per class;
  // empty when no class has that file.
  IndexText NameOf(const std::string& file, CReferenceIndex& index) {
    const int32_t place = PlaceOf(file);
    if (place == 0) return {};
    auto [kept, added] = names_.try_emplace(place);
    if (added) kept->second = index.Keep(classes_->Item(place)->Name());
    return kept->second;
  }

 private:
  // The 1-based place of the first class of `file`; 0 for none.
  int32_t PlaceOf(const std::string& file) const {
    auto first = first_.find(std::hash<std::string>{}(file));
    if (first == first_.end()) return 0;
    if (auto clss = classes_->Item(first->second); clss && clss->File() == file) return first->second;
    // Another file of the same hash came first: looked for in order.
    int32_t place = 0;
    for (const auto& clss : *classes_) {
      ++place;
      if (clss->File() == file) return place;
    }
    return 0;
  }

 private:
  std::shared_ptr<NClasses> classes_;
  std::unordered_map<size_t, int32_t> first_;     // hash of a file -> the first class (1-based) of a file of that hash
  std::unordered_map<int32_t, IndexText> names_;  // place of a class -> its name as kept
};

namespace {

// A collection the walk has read already is taken as it is: reading it
// again outside a held walk would give the walk new items under its feet.
template <class Collection>
void ReadOnce(const std::shared_ptr<Collection>& items) {
  if (items && items->Count() == 0) items->Refresh();
}

}  // namespace

void CReferenceIndex::Read() {
  if (!project_ || !project_->Classes()) return;
  title_ = project_->Name();
  libraryName_ = project_->LibraryName();
  CFileClaims claims;
  for (const std::string& file : layout_.namedFiles) claims.Hold(file, -1);
  // Claims in the order the walk's sections make them: an item whose first
  // section is its End section claims after what it holds.
  int64_t who = 1;
  indexFile_ = OutputFileName(title_, extension_);
  if (layout_.project.claimsAtStart)
    indexFile_ = OutputFileName(claims.Take(title_, extension_, 1, 1).name, extension_);

  auto classes = project_->Classes();
  ReadOnce(classes);
  for (const auto& clss : *classes) clss->Refresh();
  ClassFiles classFiles(classes);
  if (groups_.classes) AddEntries(ReferenceKind::Class, classFiles, claims, who);
  if (groups_.structures) {
    ReadOnce(project_->Structures());
    AddEntries(ReferenceKind::Structure, classFiles, claims, who);
  }
  if (groups_.enums) {
    ReadOnce(project_->Enums());
    AddEntries(ReferenceKind::Enum, classFiles, claims, who);
  }
  if (layout_.project.claims && !layout_.project.claimsAtStart)
    indexFile_ = OutputFileName(claims.Take(title_, extension_, 1, 1).name, extension_);
  IndexNames();
}

void CReferenceIndex::IndexNames() {
  // Folded first, all into folded_ (sized once: folding keeps the byte
  // length), and only then viewed, so that folded_ never moves under a view.
  struct Key {
    size_t at, size;
    const ReferenceEntry* entry;
  };
  std::vector<const ReferenceEntry*> sorted[3];
  size_t total = 0;
  for (int g = 0; g < 3; ++g) {
    sorted[g] = Sorted(static_cast<ReferenceKind>(g));
    for (const ReferenceEntry& entry : entries_[g]) total += entry.name.size() + entry.declaringClass.size();
  }
  folded_.reserve(total);
  auto add = [this](std::vector<Key>& to, std::string_view name, const ReferenceEntry* entry) {
    const size_t at = folded_.size();
    folded_ += text::Fold(name);
    to.push_back(Key{at, folded_.size() - at, entry});
  };
  std::vector<Key> names[3], declaring[3];
  for (int g = 0; g < 3; ++g) {
    names[g].reserve(entries_[g].size());
    for (const ReferenceEntry& entry : entries_[g]) add(names[g], entry.name, &entry);
    for (const ReferenceEntry* entry : sorted[g])
      if (!entry->declaringClass.empty()) add(declaring[g], entry->declaringClass, entry);
  }
  const std::string_view all(folded_);
  for (int g = 0; g < 3; ++g) {
    byName_[g].reserve(names[g].size());
    for (const Key& key : names[g]) byName_[g].emplace(all.substr(key.at, key.size), key.entry);
    for (const Key& key : declaring[g]) declared_[g][all.substr(key.at, key.size)].push_back(key.entry);
  }
}

IndexText CReferenceIndex::Keep(std::string_view text) { return IndexText(texts_.Keep(text)); }

void CReferenceIndex::AddEntries(ReferenceKind kind, ClassFiles& classFiles, CFileClaims& claims, int64_t& who) {
  const int g = static_cast<int>(kind);
  const ReferenceLayout::Level& group = layout_.groups[g];
  const int64_t groupWho = ++who;
  std::string groupFile = indexFile_;
  if (group.claimsAtStart) {
    std::string name = claims.Take(title_ + std::string(kGroupSuffix[g]), extension_, groupWho, 2).name;
    if (group.fileHead) groupFile = OutputFileName(name, extension_);
  } else if (!layout_.project.fileHead) {
    groupFile.clear();
  }
  const bool ownsFile = layout_.items[g].fileHead || groupFile.empty();
  const IndexText sharedFile = ownsFile ? IndexText() : Keep(groupFile);  // kept once for the group
  auto add = [&](const std::shared_ptr<CModelObject>& object, const std::string& name, const std::string& source) {
    ReferenceEntry entry;
    entry.kind = kind;
    entry.ordinal = static_cast<int32_t>(entries_[g].size()) + 1;
    entry.object = object;
    entry.ownsFile = ownsFile;
    if (ownsFile) {
      std::string own = name;
      if (layout_.items[g].claims) own = claims.Take(name, extension_, ++who, 3).name;
      const std::string file = OutputFileName(own, extension_);
      entry.file = Keep(file);
      // Most files are the name and the extension: the name is then kept as the file's beginning.
      const std::string_view kept = entry.file;
      entry.name = file.compare(0, name.size(), name) == 0 ? IndexText(kept.substr(0, name.size())) : Keep(name);
    } else {
      if (layout_.items[g].claims) claims.Take(name, extension_, ++who, 3);
      entry.name = Keep(name);
      entry.file = sharedFile;
      entry.anchor = Keep(AnchorOf(kind, name));
    }
    if (!source.empty()) entry.declaringClass = classFiles.NameOf(source, *this);
    entries_[g].push_back(std::move(entry));
  };
  // Reserved whole: a vector grown by doubling keeps up to half again as much room.
  if (kind == ReferenceKind::Class)
    entries_[g].reserve(static_cast<size_t>(project_->Classes()->Count()));
  else if (kind == ReferenceKind::Structure)
    entries_[g].reserve(static_cast<size_t>(project_->Structures()->Count()));
  else
    entries_[g].reserve(static_cast<size_t>(project_->Enums()->Count()));
  if (kind == ReferenceKind::Class) {
    for (const auto& clss : *project_->Classes())
      if (clss->Instancing() != clsPrivate) add(clss, clss->Name(), {});
  } else if (kind == ReferenceKind::Structure) {
    for (const auto& structure : *project_->Structures()) add(structure, structure->Name(), structure->File());
  } else {
    for (const auto& enumeration : *project_->Enums()) add(enumeration, enumeration->Name(), enumeration->File());
  }
  if (group.claims && !group.claimsAtStart) claims.Take(title_ + std::string(kGroupSuffix[g]), extension_, groupWho, 2);
}

const ReferenceEntry* CReferenceIndex::At(ReferenceKind kind, int32_t ordinal) {
  const auto& entries = Built().entries_[static_cast<int>(kind)];
  if (ordinal < 1 || ordinal > static_cast<int32_t>(entries.size())) return nullptr;
  return &entries[static_cast<size_t>(ordinal - 1)];
}

std::vector<const ReferenceEntry*> CReferenceIndex::Sorted(ReferenceKind kind) {
  // Folded once per entry, not at every comparison.
  std::vector<std::pair<std::string, const ReferenceEntry*>> keyed;
  for (const ReferenceEntry& entry : Built().entries_[static_cast<int>(kind)])
    keyed.emplace_back(text::Fold(entry.name), &entry);
  std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
    return a.first != b.first ? a.first < b.first : std::string_view(a.second->name) < std::string_view(b.second->name);
  });
  std::vector<const ReferenceEntry*> out;
  out.reserve(keyed.size());
  for (const auto& [folded, entry] : keyed) out.push_back(entry);
  return out;
}

std::vector<const ReferenceEntry*> CReferenceIndex::DeclaredBy(std::string_view className, ReferenceKind kind) {
  const auto& declared = Built().declared_[static_cast<int>(kind)];
  auto it = declared.find(text::Fold(className));
  return it == declared.end() ? std::vector<const ReferenceEntry*>{} : it->second;
}

const ReferenceEntry* CReferenceIndex::Find(ReferenceKind kind, std::string_view name) const {
  const auto& byName = byName_[static_cast<int>(kind)];
  auto it = byName.find(text::Fold(name));
  return it == byName.end() ? nullptr : it->second;
}

const ReferenceEntry* CReferenceIndex::ResolveType(std::string_view typeName) {
  Built();
  if (auto it = resolved_.find(typeName); it != resolved_.end()) return it->second;
  const ReferenceEntry* entry = Resolve(typeName);
  resolved_.emplace(typeName, entry);
  return entry;
}

const ReferenceEntry* CReferenceIndex::Resolve(std::string_view typeName) const {
  std::string_view name = text::Trim(typeName);
  if (name.size() > 2 && name.substr(name.size() - 2) == "()") name = text::TrimRight(name.substr(0, name.size() - 2));
  if (const size_t dot = name.rfind('.'); dot != std::string_view::npos) {
    std::string_view qualifier = text::Trim(name.substr(0, dot));
    const bool ours = (!libraryName_.empty() && text::EqualsNoCase(qualifier, libraryName_)) ||
                      (!title_.empty() && text::EqualsNoCase(qualifier, title_));
    if (!ours) return nullptr;
    name = text::Trim(name.substr(dot + 1));
  }
  if (name.empty()) return nullptr;
  // Folded once for the three kinds.
  const std::string folded = text::Fold(name);
  for (const auto& byName : byName_)
    if (auto it = byName.find(folded); it != byName.end()) return it->second;
  return nullptr;
}

}  // namespace quorvex
