#pragma once

// The project as a reference links it: every documented class, structure
// and enumeration with the file and anchor a link goes to, the class that
// declares each structure and enumeration, and the name order the listing
// steps walk in. It reads the project on its own (a second model), once,
// at the first question, so a template that links nothing costs nothing,
// and the walk's collections are never touched.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "components/text.h"
#include "writer/file_claims.h"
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

// A text the index keeps in its own store: read as a string_view, or
// copied out as a std::string. Valid as long as the index.
class IndexText {
 public:
  IndexText() = default;
  explicit IndexText(std::string_view text) : data_(text.data()), size_(text.size()) {}
  operator std::string_view() const { return {data_, size_}; }
  operator std::string() const { return std::string(data_, size_); }
  bool empty() const { return size_ == 0; }
  size_t size() const { return size_; }

 private:
  const char* data_ = "";
  size_t size_ = 0;
};

struct ReferenceEntry {
  ReferenceKind kind = ReferenceKind::Class;
  bool ownsFile = false;  // the file is its own page: links need no anchor
  int32_t ordinal = 0;    // 1-based, in walk order among its kind
  IndexText name;
  IndexText file;                        // the output file its Start section writes into, with extension
  IndexText anchor;                      // its fragment identifier in that file; empty when it owns the file
  IndexText declaringClass;              // structures and enumerations: the class whose file declares it
  std::shared_ptr<CModelObject> object;  // the item, read for the listing steps
};

struct ReferenceGroups {
  bool classes = true;
  bool structures = true;
  bool enums = true;
};

class CReferenceIndex {
 public:
  CReferenceIndex(std::shared_ptr<CProject> project, ReferenceGroups groups, ReferenceLayout layout,
                  std::string extension);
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

 private:
  CReferenceIndex& Built();
  // The first class of each class file, while the entries are made.
  class ClassFiles;
  void Read();
  void AddEntries(ReferenceKind kind, ClassFiles& classFiles, CFileClaims& claims, int64_t& who);
  // Keeps `text` in texts_ for as long as the index.
  IndexText Keep(std::string_view text);
  // Fills byName_ and declared_, their keys kept in folded_.
  void IndexNames();
  const ReferenceEntry* Find(ReferenceKind kind, std::string_view name) const;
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
  CTextStore texts_;  // the entries' texts
  // Folded name -> first entry of that name; folded class name -> what it
  // declares. The keys are views into folded_, which holds each folded
  // name once, one after the other.
  std::string folded_;
  std::unordered_map<std::string_view, const ReferenceEntry*> byName_[3];
  std::unordered_map<std::string_view, std::vector<const ReferenceEntry*>> declared_[3];
  // ResolveType's answers by the type text as given: a run asks for the
  // same few type names over and over.
  text::TextMap<const ReferenceEntry*> resolved_;
};

}  // namespace quorvex
