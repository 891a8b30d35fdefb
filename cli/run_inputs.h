#pragma once

#include <string>
#include <vector>

#include "cli/output_folder.h"

// Checks that the project file and the template can be read and that the
// template holds lines. Returns the empty text when they can, else a
// one-line message naming the path and what is wrong.
std::string CheckRunInputs(const std::string& projectFile, const std::string& templateFile);

// The files a run reads: the project file, the template and every class
// module the project names, as the model resolves them.
std::vector<ProtectedFile> RunInputFiles(const std::string& projectFile, const std::string& templateFile);
