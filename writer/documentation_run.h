#pragma once

// The one documentation run of the system: the window, the command line and
// any library client describe the run they want in a RunRequest, show its
// progress through a ProgressSink, and get a RunReport back. The steps and
// their order live here alone:
//
//   check every input (the project, the template, the output folder and
//   its rules) -> confirm -> empty -> write -> report
//
// Nothing is deleted when a check fails or the user says no. The run holds
// the output folder open and locked from the check to the report, so a
// second run into it is refused and every file it writes lands in that
// folder, whatever is renamed or linked in its place meanwhile. A run that
// starts always ends with a report; a failure costs output, never the run,
// and never crosses this interface as an exception.

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <quorvex/components/diagnostics.h>
#include <quorvex/components/export.h>
#include <quorvex/writer/progress_sink.h>
#include <quorvex/writer/run_types.h>

namespace quorvex {

// What the user is asked before files are deleted.
struct EmptyingQuestion {
  std::string folder;
  int32_t files = 0;    // files other than the marker that will be deleted
  bool marked = false;  // the folder holds the marker of an earlier run
};

// The rules for the output folder.
struct FolderPolicy {
  bool createMissing = true;
  // Also empty a folder that holds files but no marker of an earlier run.
  bool force = false;
  // Asked before any file but the marker is deleted; true lets the run go
  // on. Empty: nobody can be asked, and such a folder is refused.
  std::function<bool(const EmptyingQuestion&)> confirm;
};

struct RunRequest {
  std::string projectFile;
  std::string templateFile;
  WriterOptions output;  // folder, extension, escaping, encoding
  RunGroups groups;
  FolderPolicy folder;
};

// Why a run did not start.
enum class RunRefusal {
  None,
  Project,      // the project file cannot be read
  Template,     // the template cannot be read or holds no walk step's section
  Folder,       // the output folder cannot be used
  Unmarked,     // it holds files of another program; `force` was not given
  Unconfirmed,  // nobody could be asked whether its files may be deleted
  Cancelled,    // the user said no
  Emptying,     // emptying it failed part way: the run did not start
  Busy,         // another run is writing into the same folder
  Failed,       // anything else that kept the run from starting
};

struct RunReport {
  RunRefusal refusal = RunRefusal::None;
  std::string message;  // why the run did not start: one line, naming the path
  FolderContents folder;  // what the folder held before it was emptied
  WriterSummary written;  // files, counts and losses of the run
  std::vector<Diagnostic> warnings;
  std::chrono::steady_clock::duration elapsed{};

  bool Started() const { return refusal == RunRefusal::None; }
  // Started, and every section was written.
  bool Complete() const { return Started() && written.losses.empty(); }
};

QUORVEX_EXPORT RunReport DocumentProject(const RunRequest& request, ProgressSink& progress);

// The run's one-line summary: "Wrote 4 files: 3 classes, ... in 0.05 s",
// with the warnings and losses counted when there are any.
QUORVEX_EXPORT std::string SummaryLine(const RunReport& report);

// One line per loss, as the user sees it.
QUORVEX_EXPORT std::string LossLine(const WriterLoss& loss);

}  // namespace quorvex
