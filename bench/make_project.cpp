// quorvex-make-project: writes a synthetic Visual Basic 6 component project
// of a given number of class modules for the benchmark (bench/run.sh).
//
//   quorvex-make-project [--classes N] [--seed S] [--lines L] [--title T] FOLDER
//
// Prints the path of the project file.

#include <CLI/CLI.hpp>

#include <cstdint>
#include <iostream>
#include <string>

#include "bench/synthetic_project.h"


int main(int argc, char** argv) {
  CLI::App app{"Writes a synthetic VB6 component project for the benchmark."};
  synthetic::ProjectOptions options;
  app.add_option("-n,--classes", options.classes, "number of class modules")->check(CLI::Range(1, 1000000));
  app.add_option("-s,--seed", options.seed, "seed; the same seed gives the same files");
  app.add_option("-l,--lines", options.lines, "average number of lines per class module")->check(CLI::Range(40, 30000));
  app.add_option("-t,--title", options.title, "project title, also the project file's name");
  app.add_option("folder", options.folder, "output folder (created when missing)")->required();
  CLI11_PARSE(app, argc, argv);

  synthetic::ProjectResult result;
  if (!synthetic::WriteProject(options, result)) {
    std::cerr << "quorvex-make-project: " << result.error << "\n";
    return 1;
  }
  std::cout << result.projectFile << "\n";
  std::cerr << options.classes << " classes, " << result.classBytes << " bytes of class modules\n";
  return 0;
}
