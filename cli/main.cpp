// quorvex-cli: one documentation run without a window.
//
//   quorvex-cli [options] PROJECT.vbp TEMPLATE.qvt OUTPUT-FOLDER
//
// Describes the run the options ask for, hands it to the documentation run
// and tells what the report says: warnings and losses on standard error,
// the summary on standard output, the JSON report when asked for, and the
// exit status.


#include <cstdio>
#include <string>
#include <vector>

#include "cli/exit_status.h"
#include "cli/json_report.h"
#include "cli/options.h"
#include "cli/progress_display.h"
#include "cli/terminal.h"
#include "components/control_chars.h"
#include "components/heap_settings.h"
#include "writer/documentation_run.h"

using namespace quorvex;

namespace {

void Print(std::FILE* out, const std::string& line) {
  // Paths and names come from the input: no control character reaches the terminal.
  std::fprintf(out, "%s\n", ReplaceControlChars(line, '?', "").c_str());
}

FolderPolicy PolicyFor(const CliOptions& options) {
  FolderPolicy policy;
  policy.force = options.Force;
  if (options.Yes) {
    policy.confirm = [](const EmptyingQuestion&) { return true; };
  } else if (IsTerminal(0) && IsTerminal(2)) {
    policy.confirm = [](const EmptyingQuestion& q) {
      return AskYesNo(ReplaceControlChars("All output in folder \"" + q.folder + "\" (" + std::to_string(q.files) +
                                              (q.files == 1 ? " file" : " files") + ") will be deleted. Continue?",
                                          '?'));
    };
  }
  return policy;
}

RunRequest RequestFor(const CliOptions& options) {
  RunRequest request;
  request.projectFile = options.ProjectFile;
  request.templateFile = options.TemplateFile;
  request.output = WriterOptions{options.OutputFolder, options.Extension, options.Escape, options.Encoding, options.Jobs};
  request.groups = options.Groups;
  request.folder = PolicyFor(options);
  return request;
}

// What the command line adds to a refusal: the option that would have let
// the run go on.
std::string Hint(RunRefusal refusal) {
  if (refusal == RunRefusal::Unmarked) return "; check the path, and add --force to empty it anyway";
  if (refusal == RunRefusal::Unconfirmed) return " (no terminal to ask); add --yes to empty it";
  return "";
}

int ExitStatus(const CliOptions& options, const RunReport& report) {
  if (!report.Started()) return kExitBadInput;
  if (!report.written.losses.empty()) return kExitOutputLost;
  if (options.FailOnWarnings && !report.warnings.empty()) return kExitWarnings;
  return kExitOk;
}

int Run(const CliOptions& options) {
  ProgressDisplay progress(!options.Quiet && IsTerminal(2));
  RunReport report = DocumentProject(RequestFor(options), progress);
  progress.Clear();

  for (const Diagnostic& warning : report.warnings) Print(stderr, warning.Format());
  if (!report.Started()) Print(stderr, "quorvex-cli: " + report.message + Hint(report.refusal));
  for (const WriterLoss& loss : report.written.losses) Print(stderr, "quorvex-cli: " + LossLine(loss));
  if (report.Started() && !options.Quiet) {
    Print(stdout, SummaryLine(report));
    std::fflush(stdout);
  }
  const size_t lost = report.written.losses.size();
  if (lost > 0)
    std::fprintf(stderr, "quorvex-cli: output lost: %zu %s not written\n", lost,
                 lost == 1 ? "section was" : "sections were");

  const int status = ExitStatus(options, report);
  if (!options.ReportFile.empty()) {
    if (std::string why = WriteTextFile(options.ReportFile, JsonReport(options, report, status)); !why.empty()) {
      Print(stderr, "quorvex-cli: cannot write the report \"" + options.ReportFile + "\": " + why);
      return status == kExitOk || status == kExitWarnings ? kExitOutputLost : status;
    }
  }
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  UseSteadyHeap();
  PrepareConsole();
  std::vector<std::string> arguments = CommandLineArguments(argc, argv);
  std::vector<char*> pointers;
  for (std::string& argument : arguments) pointers.push_back(argument.data());
  int status = kExitOk;
  std::optional<CliOptions> options = ParseOptions(static_cast<int>(pointers.size()), pointers.data(), status);
  if (!options) return status;
  try {
    return Run(*options);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "quorvex-cli: %s\n", e.what());
    return kExitBadInput;
  }
}
