/*
 * Carries a documentation run from its request to a report, turning reasons to stop and exceptions
 * into refusals. The checking steps return a Stop, which tests true when the run must end, so
 * DocumentProject calls them in order and returns at the first one. Project, template and output
 * folder are checked before the folder is opened, locked, confirmed and emptied; the writer that
 * loaded the template then writes through that same held folder. Warnings gather in one shared
 * Diagnostics, which refused and finished reports both copy. The last two functions put a report
 * and its losses into words.
 */
#include "writer/documentation_run.h"

#include <cstdio>
#include <memory>

#include "components/decoding.h"
#include "model/type_library_source.h"
#include "writer/component_source.h"
#include "writer/output_folder.h"
#include "writer/template_writer.h"

namespace quorvex {

namespace {

// Leaves `folder`, `written` and `elapsed` at their defaults, so a refused report carries the
// reason and the warnings gathered so far.
RunReport Refused(RunRefusal refusal, std::string message, const Diagnostics& diagnostics) {
  RunReport report;
  report.refusal = refusal;
  report.message = std::move(message);
  report.warnings = diagnostics.Warnings();
  return report;
}

// Any problem not named here becomes Folder, and so would None; callers therefore test for a
// problem first.
RunRefusal RefusalOf(FolderProblem problem) {
  if (problem == FolderProblem::InUse) return RunRefusal::Busy;
  return problem == FolderProblem::Unmarked ? RunRefusal::Unmarked : RunRefusal::Folder;
}

// Only exactly 1 takes the singular: 0 gives "0 files", 1 gives "1 file".
std::string Counted(size_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

// What stops a run before it writes; refusal None lets it go on.
struct Stop {
  RunRefusal refusal = RunRefusal::None;
  std::string message;

  explicit operator bool() const { return refusal != RunRefusal::None; }
};

Stop FolderStop(const FolderCheck& check) { return Stop{RefusalOf(check.problem), check.message}; }

// The project and the template, loaded into `writer`, before anything is
// deleted, so that one that cannot be used costs nothing.
Stop CheckInputs(const RunRequest& request, CTemplateWriter& writer) {
  // An empty text from ReadProblem means the file can be read.
  if (std::string why = decoding::ReadProblem(request.projectFile); !why.empty())
    return Stop{RunRefusal::Project, "cannot read project file " + Quote(request.projectFile, 400) + ": " + why};
  std::string why;
  // Loading can fail with `why` still empty, which is reported as a template without lines.
  if (!writer.LoadTemplate(request.templateFile, &why))
    return Stop{RunRefusal::Template,
                why.empty() ? "Error loading template: " + request.templateFile + " (the file holds no line)"
                            : "cannot read template " + Quote(request.templateFile, 400) + ": " + why};
  if (!writer.HoldsWalkStep())
    return Stop{RunRefusal::Template,
                "template " + Quote(request.templateFile, 400) +
                    " holds no section of a walk step (such as #StartProject or #StartClass), so nothing would be "
                    "written"};
  return {};
}

// Asks before files other than the marker are deleted.
Stop Confirm(const FolderPolicy& policy, const std::string& folder, const FolderContents& contents) {
  // With no foreign files there is nothing to ask about, so the run goes on even when `confirm` is
  // empty.
  if (contents.foreign == 0) return {};
  if (!policy.confirm)
    return Stop{RunRefusal::Unconfirmed,
                "refusing to empty output folder " + Quote(folder, 400) + " without confirmation"};
  if (!policy.confirm(EmptyingQuestion{folder, contents.foreign, contents.marked}))
    return Stop{RunRefusal::Cancelled, "cancelled: nothing in " + Quote(folder, 400) + " was deleted"};
  return {};
}

// Opens the checked folder for the run, locks it, asks, and empties it.
// `held` keeps the folder and its lock until the run ends. A busy folder
// is found before the user is asked; a folder without a marker gets one
// only once the user said yes.
Stop TakeFolder(const RunRequest& request, const FolderContents& contents, ProgressSink& progress,
                std::shared_ptr<IRunFolder>& held) {
  const std::string& folder = request.output.outputFolder;
  std::string why;
  held = OpenRunFolder(folder, why);
  if (!held) return Stop{RunRefusal::Folder, "cannot open output folder " + Quote(folder, 400) + ": " + why};
  bool locked = false;
  // This first attempt passes false and may report no problem yet leave `locked` false; the
  // second, with true, waits until Confirm has passed.
  if (FolderCheck lock = LockOutputFolder(*held, folder, false, locked); lock.problem != FolderProblem::None)
    return FolderStop(lock);
  if (Stop stop = Confirm(request.folder, folder, contents)) return stop;
  if (!locked) {
    if (FolderCheck lock = LockOutputFolder(*held, folder, true, locked); lock.problem != FolderProblem::None)
      return FolderStop(lock);
  }
  // The callback lets the caller handle its pending messages during the deletion. What it throws
  // is swallowed, so a failing progress sink cannot break off the emptying half way.
  FolderCheck emptied = EmptyOutputFolder(*held, folder, contents, [&progress] {
    try {
      progress.ProcessPendingMessages();
    } catch (...) {
    }
  });
  // Kept apart from Folder because some files may already be gone by now.
  if (emptied.problem != FolderProblem::None) return Stop{RunRefusal::Emptying, emptied.message};
  return {};
}

}  // namespace

RunReport DocumentProject(const RunRequest& request, ProgressSink& progress) {
  const auto started = std::chrono::steady_clock::now();
  // Created outside the try block so that the handlers below can still report the warnings
  // collected before an exception.
  auto diagnostics = std::make_shared<Diagnostics>();
  try {
    CTemplateWriter writer(progress, request.output);
    writer.ShareDiagnostics(diagnostics);
    if (Stop stop = CheckInputs(request, writer)) return Refused(stop.refusal, stop.message, *diagnostics);
    // A compiled component is documented through the source view of its
    // type library, which lives for the run.
    ComponentSource component;
    // A copy, since a component replaces it with the project file of its source view while the
    // request keeps the path the caller gave.
    std::string projectFile = request.projectFile;
    if (typelib::IsCompiledFile(projectFile)) {
      std::string why;
      if (!component.Open(projectFile, why))
        return Refused(RunRefusal::Project, "cannot read component " + Quote(projectFile, 400) + ": " + why,
                       *diagnostics);
      projectFile = component.ProjectFile();
    }
    // The check gets the paths from the request, so for a component it sees the component itself
    // and not the temporary project file.
    FolderCheck check = CheckOutputFolder(request.output.outputFolder,
                                          RunInputFiles(request.projectFile, request.templateFile),
                                          request.folder.createMissing, request.folder.force);
    if (check.problem != FolderProblem::None) return Refused(RefusalOf(check.problem), check.message, *diagnostics);
    std::shared_ptr<IRunFolder> held;
    if (Stop stop = TakeFolder(request, check.contents, progress, held))
      return Refused(stop.refusal, stop.message, *diagnostics);

    // The writer shares ownership of the folder that was locked and emptied, and must have it
    // before Run writes.
    writer.UseFolder(held);
    writer.Run(projectFile, request.groups);
    RunReport report;
    // These contents were taken before the emptying, so the report tells what the folder held
    // then.
    report.folder = check.contents;
    report.written = writer.Summary();
    report.warnings = diagnostics->Warnings();
    report.elapsed = std::chrono::steady_clock::now() - started;
    return report;
  } catch (const std::exception& e) {
    return Refused(RunRefusal::Failed, std::string("the run failed: ") + e.what(), *diagnostics);
  } catch (...) {
    return Refused(RunRefusal::Failed, "the run failed", *diagnostics);
  }
}

std::string SummaryLine(const RunReport& report) {
  const WriterSummary& w = report.written;
  char time[32];
  std::snprintf(time, sizeof time, "%.2f s", std::chrono::duration<double>(report.elapsed).count());
  std::string line = "Wrote " + Counted(w.files.size(), "file", "files") + ": " +
                     Counted(static_cast<size_t>(w.classes), "class", "classes") + ", " +
                     Counted(static_cast<size_t>(w.members), "member", "members") + ", " +
                     Counted(static_cast<size_t>(w.structures), "structure", "structures") + ", " +
                     Counted(static_cast<size_t>(w.enums), "enumeration", "enumerations") + " in " + time;
  // Warnings and losses are added only when there are some: two warnings and no loss end the line
  // with "; 2 warnings".
  if (!report.warnings.empty()) line += "; " + Counted(report.warnings.size(), "warning", "warnings");
  if (!w.losses.empty()) line += "; " + Counted(w.losses.size(), "section lost", "sections lost");
  return line;
}

std::string LossLine(const WriterLoss& loss) {
  // A failed close has no section and may have cost the last lines of its file.
  if (loss.section.empty()) return "lost the end of " + Quote(loss.file, 400) + ": " + loss.reason;
  return "lost section " + loss.section + " of " + Quote(loss.file, 400) + ": " + loss.reason;
}

}  // namespace quorvex
