#include "writer/documentation_run.h"

#include <cstdio>

#include "components/decoding.h"
#include "model/type_library_source.h"
#include "writer/component_source.h"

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
    // A compiled component is documented through the source view of its
    // type library, which lives for the run.
    ComponentSource component;
    std::string projectFile = request.projectFile;
    if (typelib::IsCompiledFile(projectFile)) {
      std::string why;
      if (!component.Open(projectFile, why))
        return Refused(RunRefusal::Project, "cannot read component " + Quote(projectFile, 400) + ": " + why,
                       *diagnostics);
      projectFile = component.ProjectFile();
    }
    CTemplateWriter writer(progress, request.output);
    writer.ShareDiagnostics(diagnostics);
    // The template is loaded before anything is deleted, so one that cannot
    // be used costs nothing.
    std::string why;
    if (!writer.LoadTemplate(request.templateFile, &why))
      return Refused(RunRefusal::Template,
                     why.empty() ? "Error loading template: " + request.templateFile + " (the file holds no line)"
                                 : "cannot read template " + Quote(request.templateFile, 400) + ": " + why,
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
    if (check.contents.foreign > 0) {
      if (!request.folder.confirm)
        return Refused(RunRefusal::Unconfirmed,
                       "refusing to empty output folder " + Quote(folder, 400) + " without confirmation", *diagnostics);
      if (!request.folder.confirm(EmptyingQuestion{folder, check.contents.foreign, check.contents.marked}))
        return Refused(RunRefusal::Cancelled, "cancelled: nothing in " + Quote(folder, 400) + " was deleted",
                       *diagnostics);
    }
    FolderCheck emptied = EmptyOutputFolder(folder, check.contents, [&progress] {
      try {
        progress.ProcessPendingMessages();
      } catch (...) {
      }
    });
    if (emptied.problem != FolderProblem::None) return Refused(RunRefusal::Emptying, emptied.message, *diagnostics);

    writer.Run(projectFile, request.groups);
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
