/*
 * Turns the command line into a CliOptions, or into an exit status when there is nothing to run.
 * CLI11 fills the fields directly during parsing; the group list, extension and encoding are
 * checked afterwards, because they need rules of their own. A failure at either stage prints its
 * message here and returns nothing, so the caller only has to pass on the status.
 */
#include "cli/options.h"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <sstream>

#include "cli/exit_status.h"
#include "components/text.h"
#include <quorvex/quorvex_version.h>
#include "writer/file_names.h"
#include "writer/output_encoding.h"

namespace quorvex {

namespace {

// "classes,structures,enums" in any order and letter case, blanks allowed.
std::string ApplyIncludeList(const std::string& list, CliOptions& options) {
  // The list replaces the default selection: all groups start off and only the named ones are
  // switched on.
  options.Groups = RunGroups{false, false, false};
  std::stringstream in(list);
  std::string word;
  bool any = false;
  while (std::getline(in, word, ',')) {
    size_t a = word.find_first_not_of(" \t"), b = word.find_last_not_of(" \t");
    // A blank piece becomes the empty word and is refused below as an unknown group, so
    // "classes,,enums" fails. For " enums " a is 1 and b is 5, which cuts out the 5 characters
    // between the blanks.
    word = a == std::string::npos ? "" : text::Fold(std::string_view(word).substr(a, b - a + 1));
    if (word == "classes") {
      options.Groups.classes = true;
    } else if (word == "structures") {
      options.Groups.structures = true;
    } else if (word == "enums") {
      options.Groups.enums = true;
    } else {
      return "--include: unknown group \"" + word + "\" (use classes, structures, enums)";
    }
    any = true;
  }
  // Only an empty list gets here without a word. A trailing comma does no harm, since getline
  // finds nothing after it: "classes," selects the classes.
  return any ? "" : "--include: the list is empty (use classes, structures, enums)";
}

// The writer makes any extension safe in a file name; only an empty one,
// which would leave every file name ending in ".", is refused here.
std::string CheckExtension(std::string& ext) {
  if (ext.empty()) return "--ext: the extension is empty";
  // Rewrites the caller's field, so the options hold the normalized extension from here on.
  ext = NormalizeExtension(ext);
  return "";
}

std::string CheckEncoding(const std::string& name) {
  if (IsKnownEncoding(name)) return "";
  return "--encoding: unknown encoding \"" + name + "\"";
}

}  // namespace

std::optional<CliOptions> ParseOptions(int argc, char** argv, int& exitStatus) {
  // CLI11 keeps references to these fields and to the include text, so both must live until
  // parsing is over.
  CliOptions options;
  std::string include = "classes,structures,enums";
  CLI::App app{"Writes reference documentation of a Visual Basic 6 component project through a template.",
               "quorvex-cli"};
  // "/..." is a path, also where CLI11 would read it as an option (Windows).
  app.allow_windows_style_options(false);
  app.set_version_flag("--version", std::string("quorvex-cli ") + QUORVEX_VERSION);
  app.failure_message([](const CLI::App*, const CLI::Error& e) {
    return std::string("quorvex-cli: ") + e.what() + " (see --help)\n";
  });
  app.add_option("PROJECT", options.ProjectFile, "the project file (*.vbp)")->required();
  app.add_option("TEMPLATE", options.TemplateFile, "the documentation template (*.qvt)")->required();
  app.add_option("OUTPUT-FOLDER", options.OutputFolder, "the folder the documentation is written to")->required();
  app.add_option("--include", include, "groups to document, comma-separated: classes, structures, enums")
      ->capture_default_str();
  app.add_option("--ext", options.Extension, "extension of the output files (\".\" is added when missing)")
      ->capture_default_str();
  app.add_flag("--yes,-y", options.Yes, "empty the output folder without asking");
  app.add_flag("--force", options.Force, "empty the output folder even when no earlier run left its marker there");
  // A callback is used because the flag switches off a setting that is on by default. The count it
  // receives is ignored, so repeating the flag changes nothing.
  app.add_flag("--no-escape", [&](int64_t) { options.Escape = false; },
               "write property values as they stand, also into markup files");
  app.add_option("--encoding", options.Encoding, "encoding of the output files (any name the system's converter knows)")
      ->capture_default_str();
  app.add_flag("--quiet,-q", options.Quiet, "show nothing but errors and warnings");
  app.add_flag("--fail-on-warnings", options.FailOnWarnings, "exit with status 3 when the run gave warnings");
  app.add_option("--report", options.ReportFile, "also write the run's report as JSON into this file");
  app.add_option("--jobs,-j", options.Jobs,
                 "threads that read the project (default: one per processor; 1: none besides the run's own)")
      ->check(CLI::Range(1, 1024));
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // Prints the help or version text, or the error through the failure message set above. Its
    // result is 0 for help and version; CLI11's various error codes are all folded into
    // kExitBadInput.
    int code = app.exit(e);
    exitStatus = code == 0 ? kExitOk : kExitBadInput;
    return std::nullopt;
  }
  // All three checks run while the list is built, in this order, and the first two also change the
  // options. Only the first problem is printed: with a bad group and a bad encoding, the user
  // reads about the group.
  for (const std::string& problem :
       {ApplyIncludeList(include, options), CheckExtension(options.Extension), CheckEncoding(options.Encoding)}) {
    if (!problem.empty()) {
      std::fprintf(stderr, "quorvex-cli: %s\n", problem.c_str());
      exitStatus = kExitBadInput;
      return std::nullopt;
    }
  }
  return options;
}

}  // namespace quorvex
