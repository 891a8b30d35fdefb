#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <quorvex/components/diagnostics.h>
#include <quorvex/components/export.h>
#include <quorvex/walker/lib_user.h>

namespace quorvex {

class CProject;

// Durchläuft das Project und ruft den Client zurück.
//
// Walks a project group by group and reports every step to an ILibUser.
//
// Threads: a walker and the model it walks belong to one thread at a time
// (its read-ahead threads, see SetJobs, only read files).
// Separate walkers (or CProjects), each with its own client and diagnostics
// list, may run on separate threads at once, also on the same files: the
// library keeps no shared mutable state. What may not be shared between
// threads that run at once: a walker, a project or any object of its model, a
// client, and a Diagnostics list given to ShareDiagnostics.
class QUORVEX_EXPORT CLibWalker {
 public:
  // Called once before each structure so that a window can process its
  // pending events; does nothing unless set.
  std::function<void()> ProcessPendingMessages;

  // Startet den Dokumentiervorgang.
  //
  // Runs one documentation walk of the project file `sProjectFile`. Every
  // callback is made before it returns; it never throws. A class's members
  // are read just before they are walked and let go once its EndClass has
  // returned; a client that wants them again during the walk calls
  // Members()->Refresh(). A structure's elements and an enumeration's
  // constants are let go after EndStructure and EndEnum in the same way.
  // The project is cleaned up before Create returns: objects kept from the
  // walk no longer give parents or read again.
  void Create(ILibUser& lu, const std::string& sProjectFile, bool fIncludeClasses = false,
              bool fIncludeStructures = false, bool fIncludeEnums = false);

  // The warnings of the last walk (what its project's files could not give,
  // see CProject::Warnings), kept after Create returns until the next walk.
  const std::vector<Diagnostic>& Warnings() const { return diagnostics_->Warnings(); }
  // Makes every later walk add its warnings to `sink`, a list the client
  // holds with warnings of its own; without it each walk starts a new list.
  void ShareDiagnostics(std::shared_ptr<Diagnostics> sink);

  // How many threads a walk uses: with more than 1, jobs - 1 threads read
  // and decode the next class files while the walk is at the current one.
  // Every callback is still made on the thread that called Create, in the
  // same order and with the same objects as with 1 (the default). Values
  // below 1 count as 1.
  void SetJobs(int jobs) { jobs_ = jobs < 1 ? 1 : jobs; }
  int Jobs() const { return jobs_; }

 private:
  std::shared_ptr<Diagnostics> diagnostics_ = std::make_shared<Diagnostics>();
  bool shared_ = false;
  int jobs_ = 1;
  // The run's project and client: set while Create runs, empty before and after.
  std::shared_ptr<CProject> project_;
  ILibUser* user_ = nullptr;
};

}  // namespace quorvex
