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
#include "writer/folded_name.h"
#include "writer/link_text.h"
#include "writer/template_sections.h"

namespace quorvex {

namespace {

constexpr std::string_view kGroupSuffix[3] = {"Classes", "Structures", "Enums"};
constexpr std::string_view kStartGroup[3] = {"StartClasses", "StartStructures", "StartEnums"};
constexpr std::string_view kEndGroup[3] = {"EndClasses", "EndStructures", "EndEnums"};
constexpr std::string_view kStartItem[3] = {"StartClass", "StartStructure", "StartEnum"};
constexpr std::string_view kEndItem[3] = {"EndClass", "EndStructure", "EndEnum"};
constexpr std::string_view kAnchorPrefix[3] = {"class-", "type-", "enum-"};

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
                                 std::string extension, std::shared_ptr<CTextStore> texts)
    : groups_(groups),
      layout_(std::move(layout)),
      extension_(std::move(extension)),
      project_(std::move(project)),
      texts_(texts ? std::move(texts) : std::make_shared<CTextStore>()) {}

CReferenceIndex::~CReferenceIndex() = default;

CReferenceIndex& CReferenceIndex::Built() {
  if (!built_) {
    built_ = true;
    try {
      Read();
    } catch (...) {
      // What was read stays, listed in name order; links are left out.
    }
  }
  return *this;
}

std::string CReferenceIndex::AnchorOf(ReferenceKind kind, std::string_view name) {
  return std::string(kAnchorPrefix[static_cast<int>(kind)]) + AnchorText(name);
}

// The name of the first class (in the project's order) of a class file.
// The classes are found through their files' hashes, so that no copy of
// every path is kept while the index is made.
class CReferenceIndex::ClassFiles {
 public:
  explicit ClassFiles(std::shared_ptr<NClasses> classes) : classes_(std::move(classes)) {
    first_.reserve(static_cast<size_t>(classes_->Count()));
    int32_t place = 0;
    for (const auto& clss : *classes_) first_.emplace_back(HashOf(clss->File()), ++place);
    // By hash, and the first class first among those of one hash.
    std::sort(first_.begin(), first_.end());
  }
  // The first class of `file` as `index` names it: by its entry, or by
  // its name kept once for a class left out; none when no class has that file.
  DeclaringName NameOf(const std::string& file, CReferenceIndex& index) {
    const int32_t place = PlaceOf(file);
    if (place == 0) return {};
    if (const ReferenceEntry* entry = index.ClassAt(place)) return {static_cast<uint32_t>(entry->ordinal)};
    if (names_.empty()) names_.resize(static_cast<size_t>(classes_->Count()));
    DeclaringName& kept = names_[static_cast<size_t>(place - 1)];
    if (kept.empty() && index.declaringNames_.size() < kDeclaredApart - 1) {
      index.declaringNames_.push_back(index.Keep(classes_->Item(place)->Name()));
      kept.number = kDeclaredApart | static_cast<uint32_t>(index.declaringNames_.size() - 1);
    }
    return kept;
  }

 private:
  static uint32_t HashOf(const std::string& file) {
    const size_t hash = std::hash<std::string>{}(file);
    return static_cast<uint32_t>(hash ^ (hash >> 32));
  }
  // The 1-based place of the first class of `file`; 0 for none.
  int32_t PlaceOf(const std::string& file) const {
    const uint32_t hash = HashOf(file);
    // Files of one hash are a run, in the classes' order.
    for (auto at = std::lower_bound(first_.begin(), first_.end(), std::pair<uint32_t, int32_t>(hash, 0));
         at != first_.end() && at->first == hash; ++at)
      if (auto clss = classes_->Item(at->second); clss && clss->File() == file) return at->second;
    return 0;
  }

  std::shared_ptr<NClasses> classes_;
  std::vector<std::pair<uint32_t, int32_t>> first_;  // (hash of a class's file, its place), in order
  std::vector<DeclaringName> names_;                 // by place - 1: a class left out, as named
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
  ReadEntries();
  IndexNames();
}

// The claims and the class files live only while the entries are made:
// they are gone before the name tables are. The claims keep their files'
// names with the index's texts, where the entries take them from.
void CReferenceIndex::ReadEntries() {
  CFileClaims claims({}, texts_);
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
}

bool CReferenceIndex::NameBefore(const ReferenceEntry& a, const ReferenceEntry& b) const {
  const std::string_view x = Name(a), y = Name(b);
  const int order = CompareFoldedNames(x, y);
  return order != 0 ? order < 0 : x < y;
}

std::vector<uint32_t> CReferenceIndex::NameOrder(int kind) const {
  const std::vector<ReferenceEntry>& entries = entries_[kind];
  std::vector<uint32_t> order(entries.size());
  for (size_t i = 0; i < entries.size(); ++i) order[i] = static_cast<uint32_t>(i);
  // Stable, so that equal names keep their walk order.
  std::stable_sort(order.begin(), order.end(),
                   [&](uint32_t a, uint32_t b) { return NameBefore(entries[a], entries[b]); });
  return order;
}

void CReferenceIndex::IndexNames() {
  for (int g = 0; g < 3; ++g) {
    const std::vector<ReferenceEntry>& entries = entries_[g];
    auto hashOf = [&](uint32_t i) { return FoldedHash(Name(entries[i])); };
    byName_[g].Reserve(entries.size(), hashOf);
    for (size_t i = 0; i < entries.size(); ++i) {
      const std::string_view name = Name(entries[i]);
      const size_t hash = FoldedHash(name);
      auto same = [&](uint32_t other) { return CompareFoldedNames(Name(entries[other]), name) == 0; };
      if (byName_[g].Find(hash, same) == CSlotTable::kNone) byName_[g].Add(hash, static_cast<uint32_t>(i), hashOf);
    }

    // By declaring class, each class's in name order, equal names in walk order.
    std::vector<uint32_t>& declared = declared_[g];
    auto declares = [&](const ReferenceEntry& entry) { return !entry.declaringClass.empty(); };
    declared.reserve(static_cast<size_t>(std::count_if(entries.begin(), entries.end(), declares)));
    for (size_t i = 0; i < entries.size(); ++i)
      if (declares(entries[i])) declared.push_back(static_cast<uint32_t>(i));
    std::stable_sort(declared.begin(), declared.end(), [&](uint32_t a, uint32_t b) {
      const int order = CompareFoldedNames(DeclaringClass(entries[a]), DeclaringClass(entries[b]));
      return order != 0 ? order < 0 : NameBefore(entries[a], entries[b]);
    });
    auto declaringHash = [&](uint32_t at) { return FoldedHash(DeclaringClass(entries[declared[at]])); };
    // A class's first, where its run begins.
    auto first = [&](size_t at) {
      return at == 0 ||
             CompareFoldedNames(DeclaringClass(entries[declared[at - 1]]), DeclaringClass(entries[declared[at]])) != 0;
    };
    size_t classes = 0;
    for (size_t at = 0; at < declared.size(); ++at) classes += first(at) ? 1 : 0;
    declaredBy_[g].Reserve(classes, declaringHash);
    for (size_t at = 0; at < declared.size(); ++at)
      if (first(at))
        declaredBy_[g].Add(declaringHash(static_cast<uint32_t>(at)), static_cast<uint32_t>(at), declaringHash);
  }
}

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
  if (!ownsFile) groupFiles_[g] = Keep(groupFile);  // kept once for the group
  auto add = [&](const std::string& name, const std::string& source) {
    ReferenceEntry entry;
    entry.kind = kind;
    entry.ordinal = static_cast<int32_t>(entries_[g].size()) + 1;
    entry.ownsFile = ownsFile;
    if (ownsFile) {
      // A claim's file is its name with the extension, as Take keeps it.
      entry.fileOrAnchor = layout_.items[g].claims ? claims.Take(name, extension_, ++who, 3).file
                                                   : Keep(OutputFileName(name, extension_));
      SetName(entry, name, 0);  // most files are the name and the extension
    } else {
      // Its claim's file name stays with the texts; the template writes
      // into its group's file here, so a claim of its own is rare.
      if (layout_.items[g].claims) claims.Take(name, extension_, ++who, 3);
      entry.fileOrAnchor = Keep(AnchorOf(kind, name));
      SetName(entry, name, kAnchorPrefix[g].size());  // most anchors are the prefix and the name
    }
    if (!source.empty()) entry.declaringClass = classFiles.NameOf(source, *this);
    entries_[g].push_back(std::move(entry));
  };
  // Reserved whole: a vector grown by doubling keeps up to half again as much room.
  const int32_t count = kind == ReferenceKind::Class       ? project_->Classes()->Count()
                        : kind == ReferenceKind::Structure ? project_->Structures()->Count()
                                                           : project_->Enums()->Count();
  entries_[g].reserve(static_cast<size_t>(count));
  if (layout_.items[g].claims) claims.Reserve(static_cast<size_t>(count) + 1);
  if (kind == ReferenceKind::Class) {
    std::vector<int32_t> places;
    places.reserve(entries_[g].capacity());
    int32_t place = 0;
    for (const auto& clss : *project_->Classes()) {
      ++place;
      if (clss->Instancing() == clsPrivate) continue;
      add(clss->Name(), {});
      places.push_back(place);
    }
    // Kept only when a class left out moved the places away from the ordinals.
    if (!places.empty() && places.back() != static_cast<int32_t>(places.size())) {
      places.shrink_to_fit();
      classPlaces_ = std::move(places);
    }
  } else if (kind == ReferenceKind::Structure) {
    for (const auto& structure : *project_->Structures()) add(structure->Name(), structure->File());
  } else {
    for (const auto& enumeration : *project_->Enums()) add(enumeration->Name(), enumeration->File());
  }
  if (group.claims && !group.claimsAtStart) claims.Take(title_ + std::string(kGroupSuffix[g]), extension_, groupWho, 2);
}

namespace {

// The item at `place` of `items` when it still has the name `name`.
template <class Collection>
std::shared_ptr<CModelObject> ItemNamed(const std::shared_ptr<Collection>& items, int32_t place,
                                        std::string_view name) {
  auto item = items ? items->Item(place) : nullptr;
  if (!item || item->Name() != name) return nullptr;
  return item;
}

}  // namespace

std::shared_ptr<CModelObject> CReferenceIndex::Object(const ReferenceEntry& entry) const {
  if (!project_ || entry.ordinal < 1) return nullptr;
  const auto number = static_cast<size_t>(entry.ordinal - 1);
  switch (entry.kind) {
    case ReferenceKind::Class: {
      if (!classPlaces_.empty() && number >= classPlaces_.size()) return nullptr;
      const int32_t place = classPlaces_.empty() ? entry.ordinal : classPlaces_[number];
      return ItemNamed(project_->Classes(), place, Name(entry));
    }
    case ReferenceKind::Structure: return ItemNamed(project_->Structures(), entry.ordinal, Name(entry));
    case ReferenceKind::Enum: return ItemNamed(project_->Enums(), entry.ordinal, Name(entry));
  }
  return nullptr;
}

std::string_view CReferenceIndex::DeclaringClass(const ReferenceEntry& entry) const {
  const uint32_t number = entry.declaringClass.number;
  if (number == 0) return {};
  if ((number & kDeclaredApart) != 0) return texts_->View(declaringNames_[number & ~kDeclaredApart]);
  return Name(entries_[static_cast<int>(ReferenceKind::Class)][number - 1]);
}

void CReferenceIndex::SetName(ReferenceEntry& entry, std::string_view name, size_t from) {
  const std::string_view text = texts_->View(entry.fileOrAnchor);
  const size_t tail = text.size() - std::min(text.size(), from + name.size());
  if (from < ReferenceEntry::kNameApart && tail < ReferenceEntry::kNameApart &&
      text.substr(from, name.size()) == name && from + name.size() + tail == text.size()) {
    entry.nameFrom = static_cast<uint8_t>(from);
    entry.nameTail = static_cast<uint8_t>(tail);
    return;
  }
  entry.nameTail = ReferenceEntry::kNameApart;
  apartNames_[static_cast<int>(entry.kind)][entry.ordinal] = Keep(name);
}

StoredText CReferenceIndex::ApartName(const ReferenceEntry& entry) const {
  const auto& apart = apartNames_[static_cast<int>(entry.kind)];
  const auto it = apart.find(entry.ordinal);
  return it == apart.end() ? StoredText{} : it->second;
}

const ReferenceEntry* CReferenceIndex::ClassAt(int32_t place) const {
  const std::vector<ReferenceEntry>& classes = entries_[static_cast<int>(ReferenceKind::Class)];
  if (classPlaces_.empty())
    return place >= 1 && place <= static_cast<int32_t>(classes.size()) ? &classes[static_cast<size_t>(place - 1)]
                                                                       : nullptr;
  const auto at = std::lower_bound(classPlaces_.begin(), classPlaces_.end(), place);
  return at != classPlaces_.end() && *at == place ? &classes[static_cast<size_t>(at - classPlaces_.begin())] : nullptr;
}

StoredText CReferenceIndex::KeptFile(ReferenceKind kind, int32_t ordinal) const {
  const auto& entries = entries_[static_cast<int>(kind)];
  if (!built_ || ordinal < 1 || ordinal > static_cast<int32_t>(entries.size())) return {};
  const ReferenceEntry& entry = entries[static_cast<size_t>(ordinal - 1)];
  return entry.ownsFile ? entry.fileOrAnchor : StoredText{};
}

const ReferenceEntry* CReferenceIndex::At(ReferenceKind kind, int32_t ordinal) {
  const auto& entries = Built().entries_[static_cast<int>(kind)];
  if (ordinal < 1 || ordinal > static_cast<int32_t>(entries.size())) return nullptr;
  return &entries[static_cast<size_t>(ordinal - 1)];
}

std::vector<const ReferenceEntry*> CReferenceIndex::Sorted(ReferenceKind kind) {
  const int g = static_cast<int>(kind);
  const std::vector<ReferenceEntry>& entries = Built().entries_[g];
  std::vector<const ReferenceEntry*> out;
  const std::vector<uint32_t> order = NameOrder(g);
  out.reserve(order.size());
  for (const uint32_t i : order) out.push_back(&entries[i]);
  return out;
}

std::vector<const ReferenceEntry*> CReferenceIndex::DeclaredBy(std::string_view className, ReferenceKind kind) {
  const int g = static_cast<int>(kind);
  const std::vector<ReferenceEntry>& entries = Built().entries_[g];
  const std::vector<uint32_t>& declared = declared_[g];
  auto declares = [&](uint32_t at) {
    return CompareFoldedNames(DeclaringClass(entries[declared[at]]), className) == 0;
  };
  std::vector<const ReferenceEntry*> out;
  const uint32_t first = declaredBy_[g].Find(FoldedHash(className), declares);
  if (first == CSlotTable::kNone) return out;
  for (size_t at = first; at < declared.size() && declares(static_cast<uint32_t>(at)); ++at)
    out.push_back(&entries[declared[at]]);
  return out;
}

const ReferenceEntry* CReferenceIndex::Find(ReferenceKind kind, std::string_view name) const {
  return Find(static_cast<int>(kind), name, FoldedHash(name));
}

const ReferenceEntry* CReferenceIndex::Find(int kind, std::string_view name, size_t hash) const {
  const std::vector<ReferenceEntry>& entries = entries_[kind];
  const uint32_t i =
      byName_[kind].Find(hash, [&](uint32_t other) { return CompareFoldedNames(Name(entries[other]), name) == 0; });
  return i == CSlotTable::kNone ? nullptr : &entries[i];
}

const ReferenceEntry* CReferenceIndex::CachedEntry(uint32_t number) const {
  const uint32_t answer = (number & kDirect) != 0 ? number & ~kDirect : resolved_[number].answer;
  if (answer == kNoEntry) return nullptr;
  return &entries_[answer >> kKindShift][answer & ((1u << kKindShift) - 1)];
}

std::string_view CReferenceIndex::CachedType(uint32_t number) const {
  return (number & kDirect) != 0 ? Name(*CachedEntry(number)) : texts_->View(resolved_[number].type);
}

const ReferenceEntry* CReferenceIndex::ResolveType(std::string_view typeName) {
  Built();
  const size_t hash = std::hash<std::string_view>{}(typeName);
  auto same = [&](uint32_t number) { return CachedType(number) == typeName; };
  if (const uint32_t number = resolvedByType_.Find(hash, same); number != CSlotTable::kNone) return CachedEntry(number);
  const ReferenceEntry* entry = Resolve(typeName);
  uint32_t answer = kNoEntry;
  if (entry) {
    const int g = static_cast<int>(entry->kind);
    const auto number = static_cast<size_t>(entry - entries_[g].data());
    if (number >= (size_t{1} << kKindShift)) return entry;  // beyond what an answer holds: asked again next time
    answer = (static_cast<uint32_t>(g) << kKindShift) | static_cast<uint32_t>(number);
  }
  uint32_t number = kDirect | answer;
  if (!entry || Name(*entry) != typeName) {
    if (resolved_.size() >= kDirect) return entry;  // as many as numbers hold: asked again next time
    resolved_.push_back(Resolved{Keep(typeName), answer});
    number = static_cast<uint32_t>(resolved_.size() - 1);
  }
  resolvedByType_.Add(hash, number, [&](uint32_t other) { return std::hash<std::string_view>{}(CachedType(other)); });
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
  // Hashed once for the three kinds.
  const size_t hash = FoldedHash(name);
  for (int g = 0; g < 3; ++g)
    if (const ReferenceEntry* entry = Find(g, name, hash)) return entry;
  return nullptr;
}

}  // namespace quorvex
