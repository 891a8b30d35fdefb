/*
 * Answers property reads for one documented item by laying the run's facts (file names, links,
 * anchors, counts) behind the model object's own properties. A read by name goes through
 * GetProperty; a read by place goes through a merged table that packs the model's place and the
 * run's into one number. Either way, a model property that has a value wins. Links start from the
 * item's level and its entry in the reference index. The resolved type and the anchor are cached
 * without a lock, so two threads must not read one object at once.
 */
#include "writer/run_object.h"

#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include "model/class_module.h"
#include "model/member.h"
#include "model/property_table.h"
#include "writer/link_text.h"

namespace quorvex {

namespace {

// The model's properties the run reads itself.
const KeptName kName{"Name"};
const KeptName kDescription{"Description"};
const KeptName kComment{"Comment"};
// TypeEntry reads this for a member, and kTypeName for a parameter or an element.
const KeptName kReturnTypeName{"ReturnTypeName"};
const KeptName kTypeName{"TypeName"};
const KeptName kMemberType{"MemberType"};

// The names stand in the order of ReferenceKind's numeric values, which index them, so the two
// must change together.
std::string_view KindName(ReferenceKind kind) {
  static constexpr std::string_view kNames[3] = {"class", "structure", "enumeration"};
  return kNames[static_cast<int>(kind)];
}

// An entry for one of the run's texts: read as a copy, or viewed where the
// run keeps it or made it.
using RunText = std::string_view (CRunObject::*)(std::string& scratch) const;
template <RunText Text>
constexpr PropertyEntry<CRunObject> TextEntry(std::string_view name) {
  return {name,
          [](const CRunObject& o) -> PropertyValue {
            // This scratch dies with the call, so the text is copied into the value. The second
            // reader can return a bare view because its scratch belongs to the caller.
            std::string scratch;
            return std::string((o.*Text)(scratch));
          },
          [](const CRunObject& o, std::string& scratch) { return (o.*Text)(scratch); }};
}

// An entry's index here is the run's half of a merged place. The array's size has to be changed
// along with the entries.
const std::array<PropertyEntry<CRunObject>, 20> kRunProperties = {{
    TextEntry<&CRunObject::ProjectTitle>("ProjectTitle"),
    TextEntry<&CRunObject::IndexFile>("IndexFile"),
    TextEntry<&CRunObject::IndexLink>("IndexLink"),
    TextEntry<&CRunObject::Extension>("Extension"),
    TextEntry<&CRunObject::Encoding>("Encoding"),
    TextEntry<&CRunObject::ItemKind>("ItemKind"),
    TextEntry<&CRunObject::Owner>("Owner"),
    {"Position", [](const CRunObject& o) -> PropertyValue { return o.Item().position; }},
    KeptText<CRunObject, &CRunObject::Anchor>("Anchor"),
    TextEntry<&CRunObject::Link>("Link"),
    TextEntry<&CRunObject::OutputFile>("OutputFile"),
    TextEntry<&CRunObject::Summary>("Summary"),
    TextEntry<&CRunObject::TypeKind>("TypeKind"),
    TextEntry<&CRunObject::TypeLink>("TypeLink"),
    TextEntry<&CRunObject::DeclaringClass>("DeclaringClass"),
    TextEntry<&CRunObject::DeclaringClassLink>("DeclaringClassLink"),
    {"MemberCount", [](const CRunObject& o) -> PropertyValue { return o.MemberCount(); }},
    {"ClassCount", [](const CRunObject& o) -> PropertyValue { return o.GroupCount(ReferenceKind::Class); }},
    {"StructureCount", [](const CRunObject& o) -> PropertyValue { return o.GroupCount(ReferenceKind::Structure); }},
    {"EnumCount", [](const CRunObject& o) -> PropertyValue { return o.GroupCount(ReferenceKind::Enum); }},
}};

bool HasType(const std::string& kind) { return kind == "member" || kind == "parameter" || kind == "element"; }

// The run's properties over those of one model class, as GetProperty reads
// them: a place holds the model's place and the run's, each plus one (0:
// none), so that a model property that gives no value still falls to the
// run's property of that name.
class CRunPropertyTable final : public PropertyTable {
 public:
  explicit CRunPropertyTable(const PropertyTable* model) : model_(model) {}

  // Packs both places into one number: model place 4 and run place 8 give 5 | 9 << 16 = 589829,
  // which Split takes apart into 4 and 8 again. A model place of 65535 or more would spill into
  // the run's bits, so it is answered with kUnknown, as is a name that either table cannot settle.
  int32_t Find(std::string_view name) const override {
    const int32_t model = model_ ? model_->Find(name) : kNone;
    const int32_t run = TableOf(kRunProperties)->Find(name);
    if (model == kUnknown || run == kUnknown || model + 1 >= kMostPlaces) return kUnknown;
    if (model == kNone && run == kNone) return kNone;
    return (model + 1) | (run + 1) << kRunShift;
  }

  PropertyValue Read(const CModelObject& object, int32_t place) const override {
    const Places at = Split(object, place);
    if (at.model >= 0) {
      PropertyValue value = model_->Read(*at.modelObject, at.model);
      // Only a missing value falls through to the run; an empty string from the model is a value
      // and is returned.
      if (!std::holds_alternative<std::monostate>(value)) return value;
    }
    return at.own >= 0 ? TableOf(kRunProperties)->Read(object, at.own) : PropertyValue{};
  }

  PropertyTextRead ReadText(const CModelObject& object, int32_t place, std::string& scratch) const override {
    const Places at = Split(object, place);
    if (at.model >= 0) {
      // The scratch can be handed on to the run's read below, since a NoValue result leaves no
      // text in use.
      const PropertyTextRead read = model_->ReadText(*at.modelObject, at.model, scratch);
      if (read.kind != PropertyTextRead::NoValue) return read;
    }
    return at.own >= 0 ? TableOf(kRunProperties)->ReadText(object, at.own, scratch) : PropertyTextRead{};
  }

 private:
  static constexpr int kRunShift = 16;
  static constexpr int32_t kMostPlaces = int32_t{1} << kRunShift;

  // A place's two parts; `model` is -1 also when there is no model to read.
  struct Places {
    int32_t model;
    int32_t own;
    const CModelObject* modelObject;
  };
  // The cast holds only for a CRunObject, so a place from this table must be read on such an
  // object. A half that is 0 comes out as -1: place 5 gives model 4 and own -1.
  Places Split(const CModelObject& object, int32_t place) const {
    const CModelObject* modelObject = static_cast<const CRunObject&>(object).Model();
    const int32_t model = model_ && modelObject ? (place & (kMostPlaces - 1)) - 1 : -1;
    return {model, (place >> kRunShift) - 1, modelObject};
  }

  const PropertyTable* model_;
};

// One run table per model table, made when first asked for and kept for
// the process: model tables are few and live as long.
const PropertyTable* RunTableOver(const PropertyTable* model) {
  static const CRunPropertyTable bare(nullptr);
  if (model == nullptr) return &bare;
  static std::array<std::atomic<const CRunPropertyTable*>, 64> made{};
  const uint32_t id = model->Id();
  if (id >= made.size()) return nullptr;  // read by name
  // The usual path takes no lock. This acquire pairs with the release store below, so a thread
  // that sees the pointer also sees the finished table.
  if (const CRunPropertyTable* table = made[id].load(std::memory_order_acquire)) return table;
  static std::mutex making;
  static std::vector<std::unique_ptr<CRunPropertyTable>> kept;
  const std::lock_guard<std::mutex> lock(making);
  // Another thread may have made the table while this one waited for the lock. The lock already
  // orders the two, so a relaxed load is enough.
  if (const CRunPropertyTable* table = made[id].load(std::memory_order_relaxed)) return table;
  // Growing the vector moves only the owning pointers, not the tables, so pointers already handed
  // out stay valid.
  kept.push_back(std::make_unique<CRunPropertyTable>(model));
  made[id].store(kept.back().get(), std::memory_order_release);
  return kept.back().get();
}

}  // namespace

// Keeps the model as a pointer and the item and facts as references, without copying them, so all
// three must outlive this object.
CRunObject::CRunObject(const CModelObject* model, const RunItem& item, const RunFacts& facts)
    : model_(model), item_(item), facts_(facts) {
  const PropertyTable* own = model ? model->Properties() : nullptr;
  // A model without a table gets none here either, because the bare run table would hide its
  // properties from reads by place. With no model at all, the bare table is right.
  table_ = model && !own ? nullptr : RunTableOver(own);
}

PropertyValue CRunObject::GetProperty(std::string_view name) const {
  if (model_) {
    PropertyValue own = model_->GetProperty(name);
    if (!std::holds_alternative<std::monostate>(own)) return own;
  }
  return ReadProperty(kRunProperties, *this, name);
}

// Gives empty text for no model, a value that is not text, or a read that throws, so callers test
// only for empty. The view may lie in `scratch` and lasts no longer than its contents.
std::string_view CRunObject::ModelText(const KeptName& name, std::string& scratch) const {
  if (!model_) return {};
  try {
    const PropertyTextRead read = ReadKeptText(*model_, name.name, name.found, scratch);
    return read.kind == PropertyTextRead::Text ? read.text : std::string_view();
  } catch (...) {
    return {};
  }
}

PropertyValue CRunObject::ModelValue(const KeptName& name) const {
  if (!model_) return {};
  try {
    return ReadKept(*model_, name.name, name.found);
  } catch (...) {
    return {};
  }
}

// Below level 3 this is the holder's entry, not the item's own. Ordinals count from 1, so 0 means
// there is none.
const ReferenceEntry* CRunObject::Entry() const {
  if (!facts_.index || item_.entryOrdinal < 1) return nullptr;
  return facts_.index->At(item_.entryKind, item_.entryOrdinal);
}

std::string_view CRunObject::IndexFile(std::string&) const {
  return facts_.index ? std::string_view(facts_.index->IndexFile()) : std::string_view();
}

std::string_view CRunObject::IndexLink(std::string& scratch) const {
  scratch.clear();
  // IndexFile leaves its scratch alone and returns a view of the index's string, so appending to
  // the same buffer does not disturb the text being read.
  AppendLinkText(scratch, IndexFile(scratch));
  return scratch;
}

// The member's kind from its MemberType, read as the number it is (or as
// its text, should a model give it as text).
std::string_view CRunObject::ItemKind(std::string&) const {
  if (item_.kind != "member") return item_.kind;
  int32_t type = -1;
  const PropertyValue value = ModelValue(kMemberType);
  if (const auto* number = std::get_if<int32_t>(&value))
    type = *number;
  else if (const auto* text = std::get_if<std::string>(&value))
    type = *text == "1" ? 1 : *text == "2" ? 2 : *text == "6" ? 6 : -1;
  if (type == 1) return "function";
  if (type == 2) return "sub";
  if (type == 6) return "event";
  return "property";
}

// Built on the first call and then kept, even when empty. A level 3 item takes the index's anchor,
// a member its name alone, and an element or constant its owner's anchor, a dot and its name, so
// equal names under two owners stay apart. Other kinds, such as a parameter, have an empty anchor.
const std::string& CRunObject::Anchor() const {
  if (anchor_) return *anchor_;
  anchor_.emplace();
  std::string& out = *anchor_;
  std::string scratch;
  if (item_.level == 3) {
    out = CReferenceIndex::AnchorOf(item_.entryKind, ModelText(kName, scratch));
  } else if (item_.kind == "member") {
    AppendAnchorText(out, ModelText(kName, scratch));
  } else if (item_.kind == "element" || item_.kind == "constant") {
    out = CReferenceIndex::AnchorOf(item_.entryKind, item_.owner);
    out += '.';
    AppendAnchorText(out, ModelText(kName, scratch));
  }
  return out;
}

// Level 1 links to the index file and level 3 to the item's own entry. Deeper items link to their
// holder's file at their own anchor. Level 2, or an item without an entry, has no link.
std::string_view CRunObject::Link(std::string& scratch) const {
  scratch.clear();
  if (item_.level == 1) {
    AppendLinkText(scratch, IndexFile(scratch));
    return scratch;
  }
  const ReferenceEntry* entry = Entry();
  if (!entry || item_.level < 3) return {};
  if (item_.level == 3) return EntryLink(*entry, scratch);
  AppendLinkText(scratch, facts_.index->File(*entry), Anchor());
  return scratch;
}

std::string_view CRunObject::OutputFile(std::string& scratch) const {
  if (item_.level == 1) return IndexFile(scratch);
  const ReferenceEntry* entry = Entry();
  return entry ? facts_.index->File(*entry) : std::string_view();
}

// The description's first sentence; without a description, the comment's.
std::string_view CRunObject::Summary(std::string& scratch) const {
  const std::string_view description = ModelText(kDescription, scratch);
  // The comment reuses the scratch only once the description has proved empty, so no text still
  // needed is overwritten.
  return FirstSentence(description.empty() ? ModelText(kComment, scratch) : description);
}

const ReferenceEntry* CRunObject::TypeEntry() const {
  if (typeResolved_) return typeEntry_;
  // Set before the early return and the look-up, so that a type that was not found is not looked
  // up again.
  typeResolved_ = true;
  if (!facts_.index || !HasType(item_.kind)) return nullptr;
  std::string scratch;
  const std::string_view type = ModelText(item_.kind == "member" ? kReturnTypeName : kTypeName, scratch);
  typeEntry_ = type.empty() ? nullptr : facts_.index->ResolveType(type);
  return typeEntry_;
}

std::string_view CRunObject::TypeKind(std::string&) const {
  const ReferenceEntry* entry = TypeEntry();
  return entry ? KindName(entry->kind) : std::string_view();
}

std::string_view CRunObject::TypeLink(std::string& scratch) const {
  const ReferenceEntry* entry = TypeEntry();
  return entry ? EntryLink(*entry, scratch) : std::string_view();
}

std::string_view CRunObject::DeclaringClass(std::string&) const {
  // Below level 3, Entry is the holder's, whose declaring class would be wrongly given as the
  // item's own.
  const ReferenceEntry* entry = item_.level == 3 ? Entry() : nullptr;
  return entry ? facts_.index->DeclaringClass(*entry) : std::string_view();
}

std::string_view CRunObject::DeclaringClassLink(std::string& scratch) const {
  const ReferenceEntry* entry = item_.level == 3 ? Entry() : nullptr;
  if (!entry || entry->declaringClass.empty()) return {};
  const ReferenceEntry* clss = facts_.index->ClassNamed(facts_.index->DeclaringClass(*entry));
  // The declaring class may have no entry of its own; then the link is empty although
  // DeclaringClass still gives the name.
  return clss ? EntryLink(*clss, scratch) : std::string_view();
}

// A class, structure or enumeration is linked to its own file, or to its
// anchor in a shared one.
std::string_view CRunObject::EntryLink(const ReferenceEntry& entry, std::string& scratch) const {
  scratch.clear();
  AppendLinkText(scratch, facts_.index->File(entry), facts_.index->Anchor(entry));
  return scratch;
}

PropertyValue CRunObject::GroupCount(ReferenceKind kind) const {
  // No value rather than 0, so that a run without an index differs from a group with nothing in
  // it.
  if (!facts_.index) return std::monostate{};
  return facts_.index->Count(kind);
}

PropertyValue CRunObject::MemberCount() const {
  // The cast gives null for a null model as well as for one that is not a class, so both end
  // without a value.
  const auto* clss = dynamic_cast<const CClass*>(model_);
  if (!clss || !clss->Members()) return std::monostate{};
  return clss->Members()->Count();
}

}  // namespace quorvex
