// quorvex-compat: does the new version of a component keep its compiled
// clients working?
//
//   quorvex-compat [--format text|json|markdown] [--fail-on break|source|any] OLD NEW
//   quorvex-compat --against-binary PROJECT.vbp
//
// OLD and NEW are project files or compiled components; OLD may be
// REV:path/to/Project.vbp, read from the git repository that NEW is in.
// --against-binary compares a project with the compiled file its
// "CompatibleEXE32=" line names, as VB's binary compatibility does. Exit status: 1 when a difference at the --fail-on level or worse
// was found, 0 otherwise, 2 for bad input.

#include <CLI/CLI.hpp>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "compat/binary_interface.h"
#include "compat/compat_report.h"
#include "compat/revision_source.h"
#include "components/decoding.h"
#include "components/temp_folder.h"

using namespace quorvex;

namespace {

constexpr int kExitClean = 0, kExitFound = 1, kExitBadInput = 2;

int Fail(const std::string& message) {
  std::fprintf(stderr, "quorvex-compat: %s\n", message.c_str());
  return kExitBadInput;
}

// A temporary folder for an old revision, removed when the run ends.
class ScratchFolder {
 public:
  ScratchFolder() {
    if (!MakeTempFolder("quorvex-compat", path_)) path_.clear();
  }
  ~ScratchFolder() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> files;
  std::string format = "text", failOn = "break";
  bool againstBinary = false;
  CLI::App app{"Lists the differences of the public interface between two versions of a VB6 component.",
               "quorvex-compat"};
  app.add_option("OLD NEW", files, "the old version (a project, a compiled component, or REV:path/to/Project.vbp) "
                                   "and the new one")
      ->required()
      ->expected(1, 2);
  app.add_flag("--against-binary", againstBinary,
               "compare one project with the compiled file its CompatibleEXE32= line names");
  app.add_option("--format", format, "text, json or markdown")
      ->check(CLI::IsMember({"text", "json", "markdown"}))
      ->capture_default_str();
  app.add_option("--fail-on", failOn, "exit 1 at this level or worse: break, source or any")
      ->check(CLI::IsMember({"break", "source", "any"}))
      ->capture_default_str();
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    return app.exit(e) == 0 ? kExitClean : kExitBadInput;
  }
  if (files.size() != (againstBinary ? 1u : 2u))
    return Fail(againstBinary ? "--against-binary takes one project file" : "OLD and NEW are both needed");
  std::string before = files.front(), after = files.back();
  if (againstBinary) {
    before = CompatibleBinaryOf(after);
    if (before.empty()) return Fail("project file \"" + after + "\" names no compiled file (CompatibleEXE32=)");
  }
  try {
    if (std::string why = decoding::ReadProblem(after); !why.empty())
      return Fail("cannot read project file \"" + after + "\": " + why);
    ScratchFolder scratch;
    std::string oldProject = before;
    const std::optional<RevisionSpec> spec = ParseRevisionSpec(before);
    if (spec) {
      if (scratch.Path().empty()) return Fail("cannot make a temporary folder");
      std::string error;
      oldProject = ExtractRevision(*spec, after, scratch.Path(), error);
      if (oldProject.empty()) return Fail(error);
    } else if (std::string why = decoding::ReadProblem(before); !why.empty()) {
      return Fail("cannot read project file \"" + before + "\": " + why);
    }
    CompatReport report = CompareProjects(oldProject, after);
    report.before = before;
    // Removals and warnings of the old revision name its files as git does.
    if (spec) {
      for (Difference& d : report.differences) d.file = RevisionName(*spec, scratch.Path(), d.file);
      for (Diagnostic& w : report.warnings) w.file = RevisionName(*spec, scratch.Path(), w.file);
    }
    const std::string text = format == "json" ? FormatJson(report)
                             : format == "markdown" ? FormatMarkdown(report)
                                                    : FormatText(report);
    std::fputs(text.c_str(), stdout);
    const Impact level = failOn == "any" ? Impact::Compatible : failOn == "source" ? Impact::Source : Impact::Break;
    return report.Holds(level) ? kExitFound : kExitClean;
  } catch (const std::exception& e) {
    return Fail(e.what());
  }
}
