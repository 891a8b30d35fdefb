#pragma once

// Synthetic Visual Basic 6 component projects for the benchmark: class
// modules of about a given number of lines with every kind of member,
// parameter and block, deterministic for a seed.

#include <cstdint>
#include <string>

namespace synthetic {

struct ClassModule {
  std::string name;  // the class name, also the file name without ".cls"
  std::string text;  // the file's bytes: Windows-1252, CRLF line ends
};

// Class module `index` (from 1) of the project made with `seed`; its length
// varies by a fifth around `averageLines`.
ClassModule MakeClassModule(uint64_t seed, int index, int averageLines = 500);

struct ProjectOptions {
  std::string folder;  // created when missing
  int classes = 1000;
  uint64_t seed = 1;
  int lines = 500;  // average lines per class module
  std::string title = "BenchLib";
};

struct ProjectResult {
  std::string projectFile;  // the path of the written *.vbp file
  uintmax_t classBytes = 0;
  std::string error;  // why writing failed
};

// Writes the class modules and the project file `<title>.vbp`.
bool WriteProject(const ProjectOptions& options, ProjectResult& result);

}  // namespace synthetic
