// quorvex-cli: one documentation run without a window.
//
//   quorvex-cli [options] PROJECT.vbp TEMPLATE.qvt OUTPUT-FOLDER
//
// Checks the inputs and loads the template, empties the output folder under
// the safety rules of output_folder.h, runs the template writer and reports
// what it wrote.

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "cli/exit_status.h"
#include "cli/options.h"
#include "cli/output_folder.h"
#include "cli/progress_display.h"
#include "cli/run_inputs.h"
#include "cli/run_summary.h"
#include "cli/terminal.h"
#include "writer/template_writer.h"

namespace {

int Fail(const std::string& message) {
  std::fprintf(stderr, "quorvex-cli: %s\n", message.c_str());
  return kExitBadInput;
}

FolderRules RulesFor(const CliOptions& options) {
  FolderRules rules;
  rules.Yes = options.Yes;
  rules.Force = options.Force;
  if (IsTerminal(STDIN_FILENO) && IsTerminal(STDERR_FILENO)) {
    rules.Confirm = [](const std::string& folder, int count) {
      return AskYesNo("All output in folder \"" + folder + "\" (" + std::to_string(count) +
                      (count == 1 ? " file" : " files") + ") will be deleted. Continue?");
    };
  }
  return rules;
}

// One line on standard error per loss; a failed close has no section and
// may have cost the last lines of its file.
void ReportLoss(const WriterLoss& loss) {
  if (loss.section.empty()) {
    std::fprintf(stderr, "quorvex-cli: lost the end of \"%s\": %s\n", loss.file.c_str(), loss.reason.c_str());
  } else {
    std::fprintf(stderr, "quorvex-cli: lost section %s of \"%s\": %s\n", loss.section.c_str(), loss.file.c_str(),
                 loss.reason.c_str());
  }
}

int Run(const CliOptions& options) {
  if (std::string problem = CheckRunInputs(options.ProjectFile, options.TemplateFile); !problem.empty())
    return Fail(problem);
  ProgressDisplay progress(options.OutputFolder, options.Extension,
                           !options.Quiet && IsTerminal(STDERR_FILENO));
  CTemplateWriter writer(progress, WriterOptions{options.Escape, options.Encoding});
  // The template the run uses is loaded before the folder is emptied, so a
  // template that cannot be loaded costs nothing.
  if (!writer.LoadTemplate(options.TemplateFile)) return Fail("Error loading template: " + options.TemplateFile);
  std::string problem = PrepareOutputFolder(
      options.OutputFolder, RunInputFiles(options.ProjectFile, options.TemplateFile), RulesFor(options));
  if (!problem.empty()) return Fail(problem);

  auto started = std::chrono::steady_clock::now();
  writer.Run(options.ProjectFile, options.IncludeClasses, options.IncludeStructures, options.IncludeEnums);
  progress.Clear();

  const WriterSummary& summary = writer.Summary();
  for (const WriterLoss& loss : summary.losses) ReportLoss(loss);
  if (!options.Quiet)
    std::printf("%s\n", SummaryLine(summary, std::chrono::steady_clock::now() - started).c_str());
  if (summary.losses.empty()) return kExitOk;
  std::fflush(stdout);
  std::fprintf(stderr, "quorvex-cli: output lost: %zu %s not written\n", summary.losses.size(),
               summary.losses.size() == 1 ? "section was" : "sections were");
  return kExitOutputLost;
}

}  // namespace

int main(int argc, char** argv) {
  int status = kExitOk;
  std::optional<CliOptions> options = ParseOptions(argc, argv, status);
  if (!options) return status;
  try {
    return Run(*options);
  } catch (const std::exception& e) {
    return Fail(e.what());
  }
}
