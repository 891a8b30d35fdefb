#pragma once

#include <string>
#include <vector>

namespace quorvex {

// A file that a run reads and that emptying the output folder would delete.
struct ProtectedInput {
  std::string Path;
  std::string What;  // "the project file", "the template", "a class module of the project"
};

// The files a run reads: the project file, the template, then each class
// module the project names, as the model resolves them; each path once.
std::vector<ProtectedInput> RunInputFiles(const std::string& projectFile, const std::string& templateFile);

// The first of `inputs` that lies in `folder`: the entry itself, or the file
// a link leads to. Empty Path when none does.
ProtectedInput FindInputIn(const std::string& folder, const std::vector<ProtectedInput>& inputs);

// FindInputIn(folder, RunInputFiles(projectFile, templateFile)).
ProtectedInput FindInputIn(const std::string& folder, const std::string& projectFile,
                           const std::string& templateFile);

}  // namespace quorvex
