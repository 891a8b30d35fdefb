#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include <quorvex/components/diagnostics.h>
#include <quorvex/components/export.h>
#include <quorvex/model/collection.h>
#include <quorvex/model/constants.h>
#include <quorvex/model/model_object.h>

namespace quorvex {

class CProject;
class ModuleSource;
struct BodyReading;
struct HeadReading;
class NMembers;
struct CompileContext;

// One class module of the project, or a user control, property page or user
// document, read like one: name, source file, instancing, description (from
// the header) and its public members.
class QUORVEX_EXPORT CClass : public CModelObject, public std::enable_shared_from_this<CClass> {
 public:
  CClass();
  ~CClass() override;

  // Reads the header of the source file again (instancing, description,
  // Line), once while its project holds its readings. False, reading
  // nothing, once its project is cleaned up or gone.
  bool Refresh();

  // The public members; empty until Members()->Refresh() reads the source.
  // Made at the first call, so a class whose members nobody asks for keeps none.
  std::shared_ptr<NMembers> Members() const;
  // The name as the project file's "Class=" line gives it; for a control,
  // page or document its VB_Name (after the first Refresh), else the file name.
  std::string Name() const;
  // "Class", "UserControl", "PropertyPage" or "UserDocument".
  std::string Kind() const;
  // The full path of the class module's source file.
  std::string File() const;
  // The 1-based line of its "Attribute VB_Name" line in File(); 0 until
  // Refresh has read the header, and for a header without one.
  int32_t Line() const { return line_; }
  // The project whose "Class=" line named it; nullptr once the project is
  // cleaned up or gone.
  std::shared_ptr<CProject> Project() const;
  // How the class is exposed; 0 until the first Refresh. A public control,
  // page or document (VB_Exposed = True) is MultiUse, a private one Private.
  InstancingConstants Instancing() const { return static_cast<InstancingConstants>(instancing_); }
  // The VB_Description of the header; empty without one.
  std::string Description() const;
  // The interfaces its Implements lines name, ", " between them, in file order.
  std::string Implements() const;
  // "<library>.<class>": the project's Name= value and the class's name.
  std::string ProgID() const;
  // The comment lines directly below the header's attribute lines, cleaned
  // (see model/doc_comment.h); empty without them.
  std::string Comment() const;

  PropertyValue GetProperty(std::string_view name) const override;
  const PropertyTable* Properties() const override;

  // What decides the module's conditional compilation branches (the project's CondComp=
  // constants); the readers of the module's code use it.
  const std::shared_ptr<const CompileContext>& Compile() const;
  // The class file as VB compiles it, read once while the project holds its
  // readings (see CProject::HoldReadings); nullptr when it cannot be read.
  QUORVEX_HIDDEN std::shared_ptr<const ModuleSource> Source() const;
  // Reads the head of the class file (a form description's file whole).
  // Only reads the file's name and kind, so a read-ahead thread may call it.
  QUORVEX_HIDDEN HeadReading ReadHead() const;
  // Reads the Implements and comment from the class file, its warnings
  // kept waiting. Only reads the file, so a read-ahead thread may call it.
  QUORVEX_HIDDEN BodyReading ReadBodyAhead() const;

 private:
  friend class NClasses;
  friend class CProject;  // cleans up the members a class made, without making any
  // What the classes of one reading of the project file share: that file
  // (whose module list holds each class's path and name), the library name,
  // the conditional compilation, the warnings' sink and the descriptions.
  // Kept once, not per class; the classes count who holds it.
  struct Shared;
  struct Release {
    void operator()(Shared* shared) const;
  };
  using SharedHold = std::unique_ptr<Shared, Release>;
  static SharedHold Hold(Shared* shared);

  // `module` is the class's place in the module list of the project file
  // that `shared` holds; problems reading its file are warned about at that
  // module's line. Its name is the one the module line gives, else its file's.
  bool Init(Shared* shared, uint32_t module);
  void Rename(std::string_view name);
  QUORVEX_HIDDEN std::string ProjectFileName() const;
  bool HasModule() const { return module_ < kNoModule; }
  ModuleKind KindOf() const;
  // The project that read the class, bound or cleaned up; nullptr once gone.
  std::shared_ptr<CProject> AnyProject() const;
  void ReadHeader();
  void KeepDescription(std::string_view description);
  // Reads Implements and Comment from the whole file at their first use.
  void ReadBody() const;

 public:
  // The Implements list and the comment a class file's text gives: what
  // ReadBody keeps. Only reads `source`, so a read-ahead thread may call it.
  QUORVEX_HIDDEN static void ReadBodyOf(const ModuleSource& source, std::string& implements, std::string& comment);
  // Clears the members collection and lets go of it when nobody else holds
  // it: one made again is the same to anyone who asks later. A walk calls
  // it after each class, so that walked classes keep nothing.
  QUORVEX_HIDDEN void LetGoMembers() const;

 private:
  SharedHold shared_;
  OnDemand<NMembers> members_;
  // Another name than its module line gives (a control's VB_Name, a file's
  // name), Implements and Comment; made only for a class that has any, as
  // most have none.
  struct Extra {
    std::string name, implements, comment;
  };
  mutable std::unique_ptr<Extra> extra_;
  // The class's place in the project file's module list. From kNoModule on,
  // a class without a file, whose kind is module_ - kNoModule: it is kept
  // where threads may read it while the fields below change.
  static constexpr uint32_t kNoModule = UINT32_MAX - 7;
  uint32_t module_ = kNoModule;
  int32_t line_ = 0;
  uint32_t description_ = 0;  // its place in the shared descriptions; 0: none
  // The project's hold (HoldNumber) in which the header was read; 0: none,
  // also in holds past the field's range, where each Refresh reads again.
  // Set to 0 by the constructor (clients may compile the header as C++17).
  uint32_t header_hold_ : 24;
  uint32_t instancing_ : 3;
  mutable uint32_t body_read_ : 1;
};

// The class modules named by the project file's "Class=" lines.
class QUORVEX_EXPORT NClasses : public NCollection<CClass, CProject> {
 protected:
  void LoadItems() override;
  bool HoldsReadings() const override;
};

}  // namespace quorvex
