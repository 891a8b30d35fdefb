#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include <quorvex/components/diagnostics.h>
#include <quorvex/components/export.h>
#include <quorvex/components/string_list.h>
#include <quorvex/model/collection.h>
#include <quorvex/model/model_object.h>

namespace quorvex {

class CClass;
class CProject;
class NConstants;
class NamedValues;
namespace block_scan {
struct Block;
struct BlockFile;
struct ItemReading;
}

// A public enumeration ("Public Enum" ... "End Enum") of a class module.
class QUORVEX_EXPORT CEnum : public CModelObject, public std::enable_shared_from_this<CEnum> {
 public:
  CEnum();
  ~CEnum() override;

  // The constants; empty until Constants()->Refresh() reads the block's
  // lines (kept from the scan, or read from the class file again when the
  // scan kept none: see block_scan::kKeptLinesBudget). The collection is
  // made at the first call, so that an enumeration holds none until a walk
  // reaches it. Not for several threads at once.
  std::shared_ptr<NConstants> Constants() const;
  // Lets go of the constants collection when nobody else holds it: it was
  // cleared, and one made again is the same to anyone who asks later. A
  // walk calls it after each enumeration, so that walked ones keep nothing.
  QUORVEX_HIDDEN void LetGoConstants() const;
  // The name from the "Public Enum" line.
  std::string Name() const;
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
  friend class NEnums;
  friend class NConstants;
  // Takes the block's name, file and items; false for a nameless block,
  // which keeps no file or line and whose items have no parent.
  QUORVEX_HIDDEN bool Init(block_scan::Block& block);
  // Ends the constants' link to it (see CProject::CleanUp).
  QUORVEX_HIDDEN void CleanUp();

  OnDemand<NConstants> constants_;
  std::shared_ptr<const block_scan::BlockFile> file_;    // its path and class, shared by the blocks of one file
  std::unique_ptr<const block_scan::ItemReading> kept_;  // nullptr: read from the file
  std::unique_ptr<const char[]> name_;                   // see block_scan::PackText
  int32_t line_ = 0;
  bool bound_ = false;  // from a successful Init to CleanUp: the constants have it as their parent
};

// One constant of an enumeration with its value.
class QUORVEX_EXPORT CConstant : public CModelObject {
 public:
  // The constant's line, comment cut, trimmed, e.g. "Red = 2".
  std::string Signature() const { return signature_; }
  // The text before "=" (the whole line without one), trimmed, without
  // square brackets: "Red" above.
  std::string Name() const;
  // The value written after "=", or the number VB gives a constant without one.
  int32_t Value() const { return value_; }
  // False when the value could not be worked out (Value() is then 0), also
  // for a constant numbered on from such a one.
  bool ValueKnown() const { return value_known_; }
  // The value text as written after "=", trimmed; empty without "=".
  std::string ValueText() const;
  // The enumeration it belongs to; nullptr once that is gone or no longer
  // in a bound project.
  std::shared_ptr<CEnum> Enum() const;
  // The class file and the 1-based line of the constant.
  std::string File() const;
  int32_t Line() const { return line_; }

  PropertyValue GetProperty(std::string_view name) const override;
  const PropertyTable* Properties() const override;

 private:
  friend class NConstants;
  bool Init(const std::string& signature, int32_t value, bool known);

  std::string signature_;
  int32_t value_ = 0;
  std::weak_ptr<CEnum> enum_;
  std::shared_ptr<const block_scan::BlockFile> file_;  // its enumeration's
  int32_t line_ = 0;
  bool value_known_ = true;
};

// The public enumerations of all class modules of a project.
class QUORVEX_EXPORT NEnums : public NCollection<CEnum, CProject> {
 protected:
  void LoadItems() override;
  bool HoldsReadings() const override;

 private:
  friend class NConstants;
  // The names the values of the last reading's constants may use; kept
  // here once rather than by each enumeration.
  std::shared_ptr<NamedValues> named_values_;
};

// The constants of one enumeration, numbered as VB numbers them.
class QUORVEX_EXPORT NConstants : public NCollection<CConstant, CEnum> {
 protected:
  void LoadItems() override;
};

}  // namespace quorvex
