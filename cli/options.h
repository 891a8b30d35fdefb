#pragma once

#include <optional>
#include <string>

#include "writer/template_writer.h"

namespace quorvex {

// Everything the command line says about one documentation run.
struct CliOptions {
  std::string ProjectFile;
  std::string TemplateFile;
  std::string OutputFolder;
  RunGroups Groups;
  std::string Extension = ".htm";  // always begins with "."
  bool Yes = false;
  bool Force = false;
  bool Escape = true;
  std::string Encoding = "UTF-8";
  bool Quiet = false;
  bool FailOnWarnings = false;  // a run with warnings exits 3
  std::string ReportFile;       // where the JSON report goes; empty: none
  int32_t Jobs = 0;             // threads that read the project; 0: one per processor
};

// Parses the arguments. On success returns the options; otherwise prints
// help, the version or an error and sets `exitStatus` (0 for --help and
// --version, 2 for bad arguments) and returns nothing.
std::optional<CliOptions> ParseOptions(int argc, char** argv, int& exitStatus);

}  // namespace quorvex
