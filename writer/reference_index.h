#pragma once

// The project as a reference links it: every documented class, structure
// and enumeration with the file and anchor a link goes to, the class that
// declares each structure and enumeration, and the name order the listing
// steps walk in. It reads the walk's project once, at the first question,
// so a template that links nothing costs nothing, and finds an item's
// object at its place in that project's collections when a listing asks.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "writer/chunk_list.h"
#include "writer/file_claims.h"
#include "writer/slot_table.h"
#include "writer/text_store.h"

namespace quorvex {

class CModelObject;
class CProject;
class CTemplateSections;

enum class ReferenceKind : uint8_t { Class = 0, Structure = 1, Enum = 2 };

// Where the template's sections write, level by level: whether a level's
// items claim a file of their own name and whether their first section
// makes that file the one of their level ("#").
struct ReferenceLayout {
  struct Level {
    bool claims = false;         // some section writes into a file of the item's name
    bool fileHead = false;       // the Start section is a "#" section
    bool claimsAtStart = false;  // the claim comes with the Start section, not the End one
  };
  Level project;
  Level groups[3];  // classes, structures, enumerations
  Level items[3];
  std::vector<std::string> namedFiles;  // "#Step > FILE" files, claimed first
};
ReferenceLayout LayoutOf(const CTemplateSections& sections);

// A structure's or enumeration's declaring class, as the index finds its
// name (DeclaringClass): its class's entry, or a name kept apart.
struct DeclaringName {
  uint32_t number = 0;  // 0: none
  bool empty() const { return number == 0; }
};

// A documented item. Its texts are kept by the index, which reads them
// (Name, File, Anchor, DeclaringClass), and so is its place in the
// project's collections, through which the index finds the item (Object).
struct ReferenceEntry {
  StoredText fileOrAnchor;    // its own file (with extension), or its anchor in its group's file
  DeclaringName declaringClass;  // structures and enumerations: the class whose file declares it
  int32_t ordinal = 0;        // 1-based, in walk order among its kind
  // Its name is the bytes of fileOrAnchor from nameFrom on, less the last
  // nameTail (the extension, "-2" and the like), or (kNameApart) a text
  // kept apart: a file or anchor made from a name mostly holds it.
  uint8_t nameFrom = 0;
  uint8_t nameTail = 0;
  ReferenceKind kind = ReferenceKind::Class;
  bool ownsFile = false;  // the file is its own page: links need no anchor
  static constexpr uint8_t kNameApart = UINT8_MAX;
};

struct ReferenceGroups {
  bool classes = true;
  bool structures = true;
  bool enums = true;
};

class CReferenceIndex {
 public:
  // The index keeps its texts in `texts` when given (the store of the
  // run's file claims, so that a file's name is kept once for both).
  CReferenceIndex(std::shared_ptr<CProject> project, ReferenceGroups groups, ReferenceLayout layout,
                  std::string extension, std::shared_ptr<CTextStore> texts = nullptr);
  ~CReferenceIndex();

  // The project's own file (the index page), with extension.
  const std::string& IndexFile() { return Built().indexFile_; }
  // The `ordinal`-th (1-based) documented item of `kind` in walk order.
  const ReferenceEntry* At(ReferenceKind kind, int32_t ordinal);
  // How many items of `kind` the run documents (0 for a group left out).
  int32_t Count(ReferenceKind kind) { return static_cast<int32_t>(Built().entries_[static_cast<int>(kind)].size()); }
  // The items of `kind` in name order (letter case ignored).
  std::vector<const ReferenceEntry*> Sorted(ReferenceKind kind);
  // The structures or enumerations the class `className` declares, in name order.
  std::vector<const ReferenceEntry*> DeclaredBy(std::string_view className, ReferenceKind kind);
  // The class, structure or enumeration a type name names: "Shape",
  // "Shape()" (an array) or "Shapes.Shape" (qualified with the library's
  // name or the project's title); nullptr for any other type.
  const ReferenceEntry* ResolveType(std::string_view typeName);
  // The documented class of that name (letter case ignored).
  const ReferenceEntry* ClassNamed(std::string_view name) { return Built().Find(ReferenceKind::Class, name); }
  // The anchor of a class, structure or enumeration of that name.
  static std::string AnchorOf(ReferenceKind kind, std::string_view name);

  // An entry's texts, valid as long as the index.
  std::string_view Name(const ReferenceEntry& entry) const { return texts_->View(NameText(entry)); }
  // The output file its Start section writes into, with extension.
  std::string_view File(const ReferenceEntry& entry) const {
    return texts_->View(entry.ownsFile ? entry.fileOrAnchor : groupFiles_[static_cast<int>(entry.kind)]);
  }
  // Its fragment identifier in that file; empty when it owns the file.
  std::string_view Anchor(const ReferenceEntry& entry) const {
    return entry.ownsFile ? std::string_view() : texts_->View(entry.fileOrAnchor);
  }
  std::string_view DeclaringClass(const ReferenceEntry& entry) const;
  // The own file of the `ordinal`-th item of `kind` as the index's texts
  // keep it; empty when it has none or the index is not built yet (this
  // never builds it).
  StoredText KeptFile(ReferenceKind kind, int32_t ordinal) const;
  // The item itself, as the project's collections hold it now; nullptr when
  // they no longer hold it at its place.
  std::shared_ptr<CModelObject> Object(const ReferenceEntry& entry) const;

 private:
  CReferenceIndex& Built();
  // The first class of each class file, while the entries are made.
  class ClassFiles;
  void Read();
  void ReadEntries();
  // Whether `a` comes before `b` in name order (letter case ignored, then as written).
  bool NameBefore(const ReferenceEntry& a, const ReferenceEntry& b) const;
  // The numbers of the entries of `kind` in name order, equal names in walk
  // order; made when asked, a run asking once per listing step.
  std::vector<uint32_t> NameOrder(int kind) const;
  void AddEntries(ReferenceKind kind, ClassFiles& classFiles, CFileClaims& claims, int64_t& who);
  // Keeps `text` in texts_ for as long as the index.
  StoredText Keep(std::string_view text) { return texts_->Store(text); }
  // Where an entry's name lies in texts_.
  StoredText NameText(const ReferenceEntry& entry) const {
    if (entry.nameTail == ReferenceEntry::kNameApart) return ApartName(entry);
    const StoredText& text = entry.fileOrAnchor;
    return {text.at + entry.nameFrom, text.size - entry.nameFrom - entry.nameTail};
  }
  StoredText ApartName(const ReferenceEntry& entry) const;
  // Makes `name` the name of `entry`, whose fileOrAnchor is kept: a run of
  // that text when it holds the name there, else kept apart.
  void SetName(ReferenceEntry& entry, std::string_view name, size_t from);
  // The entry of the class at `place` in the project's classes; nullptr
  // for a class left out.
  const ReferenceEntry* ClassAt(int32_t place) const;
  // Fills byName_, declared_ and declaredBy_.
  void IndexNames();
  const ReferenceEntry* Find(ReferenceKind kind, std::string_view name) const;
  // The first entry of `kind` of that name (letter case ignored), whose FoldedHash is `hash`.
  const ReferenceEntry* Find(int kind, std::string_view name, size_t hash) const;
  const ReferenceEntry* Resolve(std::string_view typeName) const;

  ReferenceGroups groups_;
  ReferenceLayout layout_;
  std::string extension_;
  bool built_ = false;
  std::shared_ptr<CProject> project_;
  std::string title_;
  std::string libraryName_;
  std::string indexFile_;
  std::vector<ReferenceEntry> entries_[3];
  // The place in the project's classes of each class entry, by its number;
  // empty while every class is documented and a place is its ordinal.
  std::vector<int32_t> classPlaces_;
  // Declaring classes that have no entry (left out, or their group is):
  // their names, by declaringClass.number less kDeclaredApart.
  static constexpr uint32_t kDeclaredApart = 1u << 31;
  std::vector<StoredText> declaringNames_;
  // The names that their entries' texts do not hold, by ordinal.
  std::unordered_map<int32_t, StoredText> apartNames_[3];
  StoredText groupFiles_[3];  // the file each group's entries share when they own none
  std::shared_ptr<CTextStore> texts_;  // the entries' texts, maybe with others'
  // Entries by their numbers in entries_: by folded name (the first of
  // each name); and those with a declaring class, by its folded name and
  // then in name order, so that a class's are one run.
  CSlotTable byName_[3];
  std::vector<uint32_t> declared_[3];
  CSlotTable declaredBy_[3];  // the place in declared_ of each class's first, by its folded name
  // ResolveType's answers by the type text as given: a run asks for the
  // same type names over and over. An answer is an entry's kind and number
  // (kind << kKindShift | number), or kNoEntry. Most type texts are the
  // name of what they resolve to: those are kept as kDirect | answer, the
  // entry's name being the text; the others as their place in resolved_.
  static constexpr uint32_t kKindShift = 29;
  static constexpr uint32_t kDirect = 1u << 31;
  static constexpr uint32_t kNoEntry = UINT32_MAX;
  struct Resolved {
    StoredText type;
    uint32_t answer = kNoEntry;
  };
  // The type text and the entry of a number of resolvedByType_.
  std::string_view CachedType(uint32_t number) const;
  const ReferenceEntry* CachedEntry(uint32_t number) const;
  CChunkList<Resolved> resolved_;
  CSlotTable resolvedByType_;
};

}  // namespace quorvex
