#pragma once

#include <string>
#include <vector>

namespace quorvex {

// The window's paths from its arguments (those after the program's name):
// when an argument holds a comma, the arguments are joined with blanks and
// split at the commas, and blanks around each piece are dropped, as the
// window has always read them; otherwise each argument is one path, as
// other programs take them. In order: project file, template, output folder;
// anything after the third is not a path of the window.
std::vector<std::string> WindowPaths(const std::vector<std::string>& arguments);

}  // namespace quorvex
