#pragma once

#include <string>

// Checks that the project file and the template can be read. Returns the
// empty text when they can, else a one-line message naming the path and
// what is wrong. Whether the template holds lines is the writer's to say,
// when it loads the template.
std::string CheckRunInputs(const std::string& projectFile, const std::string& templateFile);
