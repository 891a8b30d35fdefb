#pragma once

#include <memory>
#include <string>

#include <quorvex/components/export.h>
#include <quorvex/components/string_list.h>
#include <quorvex/model/collection.h>
#include <quorvex/model/model_object.h>

namespace quorvex {

class CClass;
class CProject;
class NElements;
namespace vb_types {
class DefTypes;
}
namespace block_scan {
struct Block;
struct BlockFile;
struct ItemReading;
}

// A public user-defined type ("Public Type" ... "End Type") of a class module.
class QUORVEX_EXPORT CStructure : public CModelObject, public std::enable_shared_from_this<CStructure> {
 public:
  CStructure();
  ~CStructure() override;

  // The name from the "Public Type" line.
  std::string Name() const;
  // The elements; empty until Elements()->Refresh() reads the block's lines
  // (kept from the scan, or read from the class file again when the scan
  // kept none: see block_scan::kKeptLinesBudget). The collection is made at
  // the first call, so that a structure holds none until a walk reaches it.
  // Not for several threads at once.
  std::shared_ptr<NElements> Elements() const;
  // Lets go of the elements collection when nobody else holds it: it was
  // cleared, and one made again is the same to anyone who asks later. A
  // walk calls it after each structure, so that walked ones keep nothing.
  QUORVEX_HIDDEN void LetGoElements() const;
  // The class file that declares it and the 1-based line of its head.
  std::string File() const;
  int32_t Line() const { return line_; }
  // The class module that declares it; nullptr once its project is cleaned
  // up or the class is gone.
  std::shared_ptr<CClass> Class() const;

  PropertyValue GetProperty(std::string_view name) const override;
  const PropertyTable* Properties() const override;

 private:
  friend class CProject;
  friend class NStructures;
  friend class NElements;
  // Takes the block's name, file and items; false for a nameless block,
  // which keeps no file or line and whose items have no parent.
  QUORVEX_HIDDEN bool Init(block_scan::Block& block);
  // Ends the elements' link to it (see CProject::CleanUp).
  QUORVEX_HIDDEN void CleanUp();

  OnDemand<NElements> elements_;
  std::shared_ptr<const block_scan::BlockFile> file_;    // its path and class, shared by the blocks of one file
  std::unique_ptr<const block_scan::ItemReading> kept_;  // nullptr: read from the file
  std::unique_ptr<const char[]> name_;                   // see block_scan::PackText
  int32_t line_ = 0;
  bool bound_ = false;  // from a successful Init to CleanUp: the elements have it as their parent
};

// One element line of a structure, e.g. "Points(1 To 10) As Long".
class QUORVEX_EXPORT CElement : public CModelObject {
 public:
  // The element's line, trimmed.
  std::string Signature() const { return signature_; }
  // The bare name, "Points" above (no brackets, suffix or bounds).
  std::string Name() const;
  // The type VB gives it with its bounds, "Long(1 To 10)" above; without
  // "As" the type of its suffix or DefType range, else Variant.
  std::string TypeName() const;
  // The structure it belongs to; nullptr once that is gone or no longer in
  // a bound project.
  std::shared_ptr<CStructure> Structure() const;
  // The class file and the 1-based line of the element.
  std::string File() const;
  int32_t Line() const { return line_; }

  PropertyValue GetProperty(std::string_view name) const override;
  const PropertyTable* Properties() const override;

 private:
  friend class NElements;
  bool Init(const std::string& signature);

  std::string signature_;
  std::weak_ptr<CStructure> structure_;
  std::shared_ptr<const block_scan::BlockFile> file_;  // its structure's
  int32_t line_ = 0;
  std::shared_ptr<const vb_types::DefTypes> def_types_;  // of the declaring module
};

// The public user-defined types of all class modules of a project.
class QUORVEX_EXPORT NStructures : public NCollection<CStructure, CProject> {
 protected:
  void LoadItems() override;
  bool HoldsReadings() const override;
};

// The elements of one structure, read from its block's lines.
class QUORVEX_EXPORT NElements : public NCollection<CElement, CStructure> {
 protected:
  void LoadItems() override;
};

}  // namespace quorvex
