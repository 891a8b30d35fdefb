// The writer's reference steps: the run's properties of each item (links,
// anchors, the project's title), the file-named sections that write files
// the template names itself, and the listing steps that walk classes,
// structures, enumerations and a class's members in name order.

#include <algorithm>

#include "components/path_tools.h"
#include "components/text.h"
#include "model/class_module.h"
#include "model/member.h"
#include "model/project.h"
#include "writer/file_names.h"
#include "writer/output_folder.h"
#include "writer/template_writer.h"

namespace quorvex {

namespace {

inline ReferenceKind KindOfItem(std::string_view kind) {
  if (kind == "structure") return ReferenceKind::Structure;
  if (kind == "enumeration") return ReferenceKind::Enum;
  return ReferenceKind::Class;
}

const char* ItemKindName(ReferenceKind kind) {
  static const char* const kNames[3] = {"class", "structure", "enumeration"};
  return kNames[static_cast<int>(kind)];
}

// The name iconv is asked for, as a document declares it.
std::string EncodingName(const std::string& encoding) {
  std::string name = encoding.substr(0, encoding.find("//"));
  if (name.empty() || text::EqualsNoCase(name, "UTF8") || text::EqualsNoCase(name, "UTF-8")) return "UTF-8";
  for (char& c : name)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return name;
}

// Properties first, then functions and subs, then events; by name in each.
int MemberGroup(const CMember& member) {
  switch (member.MemberType()) {
    case 3: case 4: case 5: return 0;
    case 6: return 2;
    default: return 1;
  }
}

// Whether a line of `lines` names `name`, letter case ignored.
bool Mentions(const std::shared_ptr<const CStringList>& lines, std::string_view name) {
  if (!lines) return false;
  for (const CStringItem& item : *lines)
    if (text::FindNoCase(item.Value, name) != std::string::npos) return true;
  return false;
}

}  // namespace

void CTemplateWriter::StartReference(const std::shared_ptr<CProject>& prj) {
  facts_ = RunFacts{};
  reference_.reset();
  if (!prj) return;
  facts_.projectTitle = prj->Name();
  facts_.extension = Extension();
  facts_.encoding = EncodingName(options_.encoding);
  ReferenceGroups groups{groups_.classes, groups_.structures, groups_.enums};
  reference_ = std::make_unique<CReferenceIndex>(prj, groups, LayoutOf(mTemplate), Extension(), claims_.Texts());
  facts_.index = reference_.get();
}

StoredText CTemplateWriter::KnownFile(int32_t level) const {
  if (level != 3 || !reference_) return {};
  const Item& item = items_[2];
  return reference_->KeptFile(KindOfItem(item.kind), item.ordinal);
}

RunItem CTemplateWriter::WalkItem(int32_t level) const {
  RunItem item;
  if (level < 1 || level > static_cast<int32_t>(items_.size())) return item;
  const Item& own = items_[static_cast<size_t>(level - 1)];
  item.level = level;
  item.kind = own.kind;
  item.position = own.position;
  if (level >= 4) item.owner = items_[static_cast<size_t>(level - 2)].name;
  if (level >= 3) {
    item.entryKind = KindOfItem(items_[2].kind);
    item.entryOrdinal = items_[2].ordinal;
  }
  return item;
}

void CTemplateWriter::WriteStep(std::string_view section, const CModelObject* obj, const std::string& name,
                                int32_t level) {
  const CompiledStep& step = StepOf(section);
  if (!obj) {  // StartClasses: no object, as ever
    WriteSection(step, section, nullptr, name, level);
    WriteNamedFileSections(step, section, nullptr);
    return;
  }
  const RunItem item = WalkItem(level);
  const CRunObject view(obj, item, facts_);
  WriteSection(step, section, &view, name, level);
  WriteNamedFileSections(step, section, &view);
}

bool CTemplateWriter::HasSections(const CompiledStep& step) {
  return (step.lines && step.lines->Count() > 0) || !step.named.empty();
}

void CTemplateWriter::WriteNamedFileSections(const CompiledStep& step, std::string_view section,
                                             const CModelObject* obj) {
  for (const CompiledStep::Named& named : step.named) {
    if (named.lines->Count() == 0) continue;
    const std::string& path = named.path;
    if (named.marker) {  // the folder's own mark stays as it is
      Lose(section, path, "the output folder's marker file is not written by a template");
      continue;
    }
    ExpansionOptions options;
    if (options_.escapeMarkup) options.escape = named.escape;
    std::vector<ExpansionFailure> failures;
    expanded_.Clear();
    if (!named.section.Expand(obj, options, expanded_, failures)) {
      Lose(section, path, "the section could not be expanded");
      continue;
    }
    if (!failures.empty()) WarnEmptyLines(section, failures, named.firstLine);
    if (behind_) {
      WriteNamedBehind(section, named.safeName, path);
      continue;
    }
    std::unique_ptr<COutputFile>& out = namedOutputs_[path];
    std::string reason;
    if (!out) {
      // Opened through the run's held folder, as every output file is: never
      // through a link, never outside the folder.
      out = std::make_unique<COutputFile>();
      IRunFolder* folder = Folder();
      if (folder == nullptr) {
        Lose(section, path, folderError_);
        continue;
      }
      if (!out->Open(*folder, named.safeName, OpenMode::Fresh, path, options_.encoding, reason)) {
        Lose(section, path, reason);
        continue;
      }
      MarkStarted(path);
    }
    if (!out->IsOpen()) {
      Lose(section, path, "the file could not be opened");
      continue;
    }
    if (!out->WriteText(expanded_.text, expanded_.ends, reason)) Lose(section, path, reason);
  }
}

void CTemplateWriter::WriteNamedBehind(std::string_view section, const std::string& name, const std::string& path) {
  // The rules of the files written here: the folder's failure costs the
  // first section, the open's is found by the thread; every later section
  // of a file that could not be opened says so.
  constexpr const char* kNotOpened = "the file could not be opened";
  auto [at, first] = namedBehind_.try_emplace(path, 0);
  if (first) {
    if (Folder() == nullptr) {
      Lose(section, path, folderError_);
      return;
    }
    const std::optional<CFileClaims::FileUse> known = claims_.FindUse(path);
    at->second = namedBehind_.size();
    CWriteBehind::Opening opening(folder_, name, path, options_.encoding);
    opening.started = known && known->started;
    opening.continueStarted = false;  // always made new, as when written here
    opening.laterReason = kNotOpened;
    behind_->Open(at->second, std::move(opening));
  }
  if (at->second == 0) {
    Lose(section, path, kNotOpened);
    return;
  }
  behind_->Write(at->second, section, expanded_);
}

void CTemplateWriter::CloseNamedFiles() {
  for (const auto& [path, file] : namedBehind_)
    if (file != 0) behind_->Close(file);
  namedBehind_.clear();
  for (auto& [path, out] : namedOutputs_) {
    std::string reason;
    if (out && out->IsOpen() && !out->Close(reason)) Lose("", path, reason);
  }
  namedOutputs_.clear();
}

void CTemplateWriter::WriteListed(const CompiledStep& step, std::string_view section, int32_t level,
                                  const CRunObject& view, const std::string& name, const char* kind) {
  // A listed item routes like the walk's items but leaves the walk's state
  // alone. It changes only its own level's file and item (BeginItem sets
  // all of the item that a section reads) and the positions; they are moved
  // aside and back rather than copied with the other levels'.
  if (level < 1 || level > static_cast<int32_t>(items_.size())) return;
  const size_t slot = static_cast<size_t>(level - 1);
  std::string file = std::move(mLevelFiles[slot]);
  Item item = std::move(items_[slot]);
  const auto positions = positions_;
  BeginItem(level, kind, name);
  try {
    WriteSection(step, section, &view, name, level);
    WriteNamedFileSections(step, section, &view);
  } catch (...) {
  }
  mLevelFiles[slot] = std::move(file);
  items_[slot] = std::move(item);
  positions_ = positions;
}

void CTemplateWriter::WriteListing(std::string_view section, int32_t level, ReferenceKind kind,
                                   const std::string& declaringClass) {
  if (!reference_) return;
  const CompiledStep& step = StepOf(section);
  if (!HasSections(step)) return;
  try {
    const std::vector<const ReferenceEntry*> entries =
        declaringClass.empty() ? reference_->Sorted(kind) : reference_->DeclaredBy(declaringClass, kind);
    if (kind == ReferenceKind::Class) ReadBodiesAhead(step, entries);
    int32_t position = 0;
    for (const ReferenceEntry* entry : entries) {
      RunItem item;
      item.level = 3;
      item.kind = ItemKindName(kind);
      item.owner = reference_->DeclaringClass(*entry);
      item.position = ++position;
      item.entryKind = kind;
      item.entryOrdinal = entry->ordinal;
      const std::shared_ptr<CModelObject> object = reference_->Object(*entry);
      const CRunObject view(object.get(), item, facts_);
      WriteListed(step, section, level, view, std::string(reference_->Name(*entry)), item.kind.c_str());
    }
  } catch (...) {
  }
}

void CTemplateWriter::WriteClassListings(bool walkRead) {
  if (!pendingListings_) return;
  const std::shared_ptr<CClass> clss = std::move(pendingListings_);
  pendingListings_.reset();
  std::string name;
  try {
    name = clss->Name();
  } catch (...) {
  }
  WriteMemberListing(clss, walkRead);
  WriteListing("DeclaredStructure", 4, ReferenceKind::Structure, name);
  WriteListing("DeclaredEnum", 4, ReferenceKind::Enum, name);
}

// A class's body is its whole file; a summary falls back on the comment
// when there is no description. So the bodies a listing of classes will
// read are read ahead, in its order: every class's when its sections name
// Comment or Implements, else those without a description when they name
// Summary. A name that is no placeholder costs only that reading.
void CTemplateWriter::ReadBodiesAhead(const CompiledStep& step, const std::vector<const ReferenceEntry*>& entries) {
  const auto project = project_.lock();
  if (!project || entries.size() < 2) return;
  bool all = false, undescribed = false;
  auto look = [&](const std::shared_ptr<const CStringList>& lines) {
    all = all || Mentions(lines, "Comment") || Mentions(lines, "Implements");
    undescribed = undescribed || Mentions(lines, "Summary");
  };
  look(step.lines);
  for (const CompiledStep::Named& named : step.named) look(named.lines);
  if (!all && !undescribed) return;
  auto classes = std::make_shared<std::vector<std::shared_ptr<CClass>>>();
  for (const ReferenceEntry* entry : entries) {
    auto clss = std::dynamic_pointer_cast<CClass>(reference_->Object(*entry));
    if (clss && (all || clss->Description().empty())) classes->push_back(std::move(clss));
  }
  project->ReadBodiesAhead(std::move(classes));
}

void CTemplateWriter::WriteMemberListing(const std::shared_ptr<CClass>& clss, bool walkRead) {
  if (!clss) return;
  const CompiledStep& step = StepOf("IndexMember");
  if (!HasSections(step)) return;
  try {
    // The walk's own reading when it has made it (a StartMember always
    // comes with at least one member); else read here.
    auto collection = clss->Members();
    if (!collection) return;
    if (!walkRead || collection->Count() == 0) collection->Refresh();
    // Each member's sort key is made once, not at every comparison.
    struct Keyed {
      int group;
      std::string folded;
      std::shared_ptr<CMember> member;
    };
    std::vector<Keyed> members;
    members.reserve(static_cast<size_t>(collection->Count()));
    for (const auto& member : *collection)
      members.push_back({MemberGroup(*member), text::Fold(member->Name()), member});
    std::stable_sort(members.begin(), members.end(), [](const Keyed& a, const Keyed& b) {
      return a.group != b.group ? a.group < b.group : a.folded < b.folded;
    });
    const std::string owner = clss->Name();
    int32_t position = 0;
    for (const auto& [group, folded, member] : members) {
      RunItem item;
      item.level = 4;
      item.kind = "member";
      item.owner = owner;
      item.position = ++position;
      item.entryKind = ReferenceKind::Class;
      item.entryOrdinal = items_[2].ordinal;
      const CRunObject view(member.get(), item, facts_);
      WriteListed(step, "IndexMember", 4, view, member->Name(), "member");
    }
  } catch (...) {
  }
}

}  // namespace quorvex
