#pragma once

#include <memory>
#include <string>

#include "model/model_object.h"

class NClasses;
class NStructures;
class NEnums;

// One Visual Basic project file ("*.vbp"): its title, its folder, and the
// class modules, public user-defined types and public enumerations it holds.
// Create it with std::make_shared, bind it with ConstructObject, refresh the
// collections you need, and call CleanUp when done.
class CProject : public CModelObject, public std::enable_shared_from_this<CProject> {
 public:
  CProject();
  ~CProject() override;

  // Binds the project to `sFile` (stored as given); reads nothing. False for
  // an empty path.
  bool ConstructObject(const std::string& sFile);

  // Breaks the model's parent links and drops the three collections.
  void CleanUp();

  // The collections; nullptr after CleanUp.
  std::shared_ptr<NClasses> Classes() const { return classes_; }
  std::shared_ptr<NStructures> Structures() const { return structures_; }
  std::shared_ptr<NEnums> Enums() const { return enums_; }

  // The project file path as passed to ConstructObject.
  std::string File() const { return file_; }
  // The folder that holds the project file.
  std::string Folder() const;
  // The project's title, read from the file at every call ("Title" line, else
  // "Name" line, else the file name without its extension).
  std::string Name() const;

  PropertyValue GetProperty(std::string_view name) const override;

 private:
  std::string file_;
  std::shared_ptr<NClasses> classes_;
  std::shared_ptr<NStructures> structures_;
  std::shared_ptr<NEnums> enums_;
};
