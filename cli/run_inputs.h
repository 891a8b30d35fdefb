#pragma once

#include <string>

// Checks that the project file and the template can be read and that the
// template holds lines. Returns the empty text when they can, else a
// one-line message naming the path and what is wrong.
std::string CheckRunInputs(const std::string& projectFile, const std::string& templateFile);
