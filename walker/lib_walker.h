#pragma once

#include <functional>
#include <memory>
#include <string>

#include "walker/lib_user.h"

class CProject;

// Durchläuft das Project und ruft den Client zurück.
//
// Walks a project group by group and reports every step to an ILibUser.
class CLibWalker {
 public:
  // Called once before each structure so that a window can process its
  // pending events; does nothing unless set.
  std::function<void()> ProcessPendingMessages;

  // Startet den Dokumentiervorgang.
  //
  // Runs one documentation walk of the project file `sProjectFile`. Every
  // callback is made before it returns; it never throws. A class's members
  // are read just before they are walked and let go once its EndClass has
  // returned; a client that wants them later calls Members()->Refresh().
  void Create(ILibUser& lu, const std::string& sProjectFile, bool fIncludeClasses = false,
              bool fIncludeStructures = false, bool fIncludeEnums = false);

 private:
  // The run's project and client: set while Create runs, empty before and after.
  std::shared_ptr<CProject> project_;
  ILibUser* user_ = nullptr;
};
