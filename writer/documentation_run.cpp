#include "writer/documentation_run.h"

#include <cstdio>

#include "components/decoding.h"

namespace quorvex {

namespace {

RunReport Refused(RunRefusal refusal, std::string message, const Diagnostics& diagnostics) {
  RunReport report;
  report.refusal = refusal;
  report.message = std::move(message);
  report.warnings = diagnostics.Warnings();
  return report;
}

RunRefusal RefusalOf(FolderProblem problem) {
  if (problem == FolderProblem::InUse) return RunRefusal::Busy;
  return problem == FolderProblem::Unmarked ? RunRefusal::Unmarked : RunRefusal::Folder;
}

std::string Counted(size_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace

RunReport DocumentProject(const RunRequest& request, ProgressSink& progress) {
  const auto started = std::chrono::steady_clock::now();
  auto diagnostics = std::make_shared<Diagnostics>();
  try {
    if (std::string why = decoding::ReadProblem(request.projectFile); !why.empty())
      return Refused(RunRefusal::Project, "cannot read project file " + Quote(request.projectFile, 400) + ": " + why,
                     *diagnostics);
    CTemplateWriter writer(progress, request.output);
    writer.ShareDiagnostics(diagnostics);
    // The template is loaded before anything is deleted, so one that cannot
    // be used costs nothing.
    std::string loadWhy;
    if (!writer.LoadTemplate(request.templateFile, &loadWhy))
      return Refused(RunRefusal::Template,
                     loadWhy.empty() ? "Error loading template: " + request.templateFile + " (the file holds no line)"
                                     : "cannot read template " + Quote(request.templateFile, 400) + ": " + loadWhy,
                     *diagnostics);
    if (!writer.HoldsWalkStep())
      return Refused(RunRefusal::Template,
                     "template " + Quote(request.templateFile, 400) +
                         " holds no section of a walk step (such as #StartProject or #StartClass), so nothing would "
                         "be written",
                     *diagnostics);

    const std::string& folder = request.output.outputFolder;
    FolderCheck check = CheckOutputFolder(folder, RunInputFiles(request.projectFile, request.templateFile),
                                          request.folder.createMissing, request.folder.force);
    if (check.problem != FolderProblem::None) return Refused(RefusalOf(check.problem), check.message, *diagnostics);
    // Held from here to the end of the run: names are looked up in this
    // folder, and its marker's lock keeps a second run out.
    std::string why;
    std::shared_ptr<IRunFolder> held = OpenRunFolder(folder, why);
    if (!held) return Refused(RunRefusal::Folder, "cannot open output folder " + Quote(folder, 400) + ": " + why,
                              *diagnostics);
    bool locked = false;
    if (FolderCheck lock = LockOutputFolder(*held, folder, false, locked); lock.problem != FolderProblem::None)
      return Refused(RefusalOf(lock.problem), lock.message, *diagnostics);
    if (check.contents.foreign > 0) {
      if (!request.folder.confirm)
        return Refused(RunRefusal::Unconfirmed,
                       "refusing to empty output folder " + Quote(folder, 400) + " without confirmation", *diagnostics);
      if (!request.folder.confirm(EmptyingQuestion{folder, check.contents.foreign, check.contents.marked}))
        return Refused(RunRefusal::Cancelled, "cancelled: nothing in " + Quote(folder, 400) + " was deleted",
                       *diagnostics);
    }
    if (!locked) {
      if (FolderCheck lock = LockOutputFolder(*held, folder, true, locked); lock.problem != FolderProblem::None)
        return Refused(RefusalOf(lock.problem), lock.message, *diagnostics);
    }
    FolderCheck emptied = EmptyOutputFolder(*held, folder, check.contents, [&progress] {
      try {
        progress.ProcessPendingMessages();
      } catch (...) {
      }
    });
    if (emptied.problem != FolderProblem::None) return Refused(RunRefusal::Emptying, emptied.message, *diagnostics);

    writer.UseFolder(held);
    writer.Run(request.projectFile, request.groups);
    RunReport report;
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
