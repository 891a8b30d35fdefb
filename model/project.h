#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <quorvex/components/diagnostics.h>
#include <quorvex/components/export.h>
#include <quorvex/model/model_object.h>

namespace quorvex {

class CClass;
class NClasses;
class NStructures;
class NEnums;
class SourceCache;
class ProjectFile;
struct BodyReading;
struct HeadReading;
namespace block_scan {
struct Block;
}

// One Visual Basic project file ("*.vbp"): its title, its folder, and the
// class modules, public user-defined types and public enumerations it holds.
// Create it with std::make_shared, bind it with ConstructObject, refresh the
// collections you need, and call CleanUp when done.
//
// Ownership: links down the model own, links up do not. The project holds its
// three collections, a collection its items, and a class, member, structure
// or enumeration its own collection; an item's parent (CClass::Project,
// CMember::Class, CParameter::Member, CStructure::Class, CEnum::Class,
// CElement::Structure, CConstant::Enum) and a collection's Parent() are weak
// links. A client may keep any object as long as it likes, but a parent lives
// only while something holds it: a member kept after its class's Members()
// were let go keeps its class (held by Classes()), a parameter kept without
// its member loses it.
//
// The project is bound from ConstructObject until CleanUp. While it is bound,
// every object of it gives its parent and every Refresh reads its sources.
// CleanUp ends that: the objects keep what they have read (names,
// signatures, values, File(), Line()), but their parent accessors give
// nullptr and Refresh reads nothing. A project is not bound again.
class QUORVEX_EXPORT CProject : public CModelObject, public std::enable_shared_from_this<CProject> {
 public:
  CProject();
  ~CProject() override;

  // Binds the project to `sFile` (stored as given); reads nothing. False for
  // an empty path.
  bool ConstructObject(const std::string& sFile);

  // Ends the binding (see above) and drops the three collections. The
  // warnings stay.
  void CleanUp();

  // What reading the project's files could not make sense of, in the order
  // found: class files that are missing, unreadable or hold no class module,
  // "Class=" lines naming a file again, a project that names no class,
  // enumeration values that cannot be worked out. Never cleared by the
  // model; each warning is kept once however often a collection is refreshed.
  const std::vector<Diagnostic>& Warnings() const { return diagnostics_->Warnings(); }
  // Makes the project add its warnings to `sink` (a list a client holds,
  // shared with its own warnings) instead of its own list; nullptr is ignored.
  void ShareDiagnostics(std::shared_ptr<Diagnostics> sink);
  // The list the readers add to.
  const std::shared_ptr<Diagnostics>& DiagnosticsSink() const { return diagnostics_; }

  // The collections; nullptr after CleanUp.
  std::shared_ptr<NClasses> Classes() const { return classes_; }
  std::shared_ptr<NStructures> Structures() const { return structures_; }
  std::shared_ptr<NEnums> Enums() const { return enums_; }

  // The project file path as passed to ConstructObject.
  std::string File() const { return file_; }
  // The folder that holds the project file.
  std::string Folder() const;
  // The project's title ("Title" line, else "Name" line, else the file name
  // without its extension), read from the file at the first call after
  // ConstructObject.
  std::string Name() const;
  // The "Name=" line's value (the library name of the project's classes).
  std::string LibraryName() const;
  // The "Type=" line's value: "OleDll", "OleExe", "Control" or "Exe".
  std::string ProjectType() const;
  // The "Description=" line's value.
  std::string Description() const;
  // "MajorVer.MinorVer.RevisionVer", a missing part 0.
  std::string Version() const;

  // While readings are held (a walk holds them from its start to its end),
  // each class file is read once for a class's header, members, Implements
  // and comment, and a Refresh of Classes(), Structures() or Enums() gives
  // back the items its first reading made; letting go drops them, and every
  // Refresh reads the files as they are again.
  // `threads` threads read files ahead of the readers while readings are held.
  void HoldReadings(bool hold, int threads = 0);
  bool HoldsReadings() const { return holding_; }
  // Counts the holds begun, so that a reading can tell whether it was made in this one.
  QUORVEX_HIDDEN uint64_t HoldNumber() const { return holdNumber_; }

  PropertyValue GetProperty(std::string_view name) const override;
  const PropertyTable* Properties() const override;

  // The class files read for this project (see HoldReadings).
  QUORVEX_HIDDEN SourceCache& Sources() const { return *sources_; }
  // The blocks of the exposed class files with Enum heads (`enums`) or Type
  // heads. While readings are held both kinds are found in one pass, and the
  // kind not asked for yet waits for its collection.
  QUORVEX_HIDDEN void ScanBlocks(bool enums, std::vector<block_scan::Block>& out);
  // The bytes of item lines its blocks may keep from its scans (see
  // block_scan::kKeptLinesBudget); tests set others.
  QUORVEX_HIDDEN void SetKeptLinesBudget(size_t bytes) { lines_budget_ = bytes; }
  // The project file read (once while readings are held); nullptr, and
  // `why` says why, when it cannot be read.
  QUORVEX_HIDDEN std::shared_ptr<const ProjectFile> ReadProjectFile(std::string* why = nullptr) const;
  // While readings are held with threads, the heads of `classes` are read
  // ahead in this order, and a class's Refresh takes its own (see
  // HeaderAhead); nullopt when there is none for it.
  QUORVEX_HIDDEN void ReadHeadsAhead(std::shared_ptr<const std::vector<std::shared_ptr<CClass>>> classes);
  QUORVEX_HIDDEN std::optional<HeadReading> TakeHead(const CClass& clss);
  // The same for the bodies (Implements and comment) of `classes`, read
  // ahead in the order a listing will ask for them.
  QUORVEX_HIDDEN void ReadBodiesAhead(std::shared_ptr<const std::vector<std::shared_ptr<CClass>>> classes);
  QUORVEX_HIDDEN std::optional<BodyReading> TakeBody(const CClass& clss);

 private:
  std::string ReadName() const;
  // The settings above, read from the file at the first call after ConstructObject.
  struct Settings {
    std::string library, type, description, version;
  };
  const Settings& ReadSettings() const;

  std::string file_;
  mutable std::optional<std::string> name_;
  mutable std::optional<Settings> settings_;
  std::shared_ptr<Diagnostics> diagnostics_;
  std::shared_ptr<NClasses> classes_;
  std::shared_ptr<NStructures> structures_;
  std::shared_ptr<NEnums> enums_;
  bool holding_ = false;
  uint64_t holdNumber_ = 0;
  int threads_ = 0;
  std::unique_ptr<SourceCache> sources_;
  struct Held;  // what is read once while readings are held
  std::unique_ptr<Held> held_;
  size_t lines_budget_;
  size_t kept_lines_[2] = {};  // types, enums: the bytes of item lines their blocks keep
};

}  // namespace quorvex
