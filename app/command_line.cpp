/*
 * Reads the arguments in one of two ways, chosen for the whole list at once by a single comma
 * found anywhere.
 */
#include "app/command_line.h"

#include <algorithm>

#include "components/string_list.h"
#include "components/text.h"

namespace quorvex {

std::vector<std::string> WindowPaths(const std::vector<std::string>& arguments) {
  const bool commas = std::any_of(arguments.begin(), arguments.end(),
                                  [](const std::string& a) { return a.find(',') != std::string::npos; });
  if (!commas) return arguments;
  std::string line;
  // Joining first mends a path that was split at its blank: "My" and "Lib.vbp,t.qvt" become "My
  // Lib.vbp" and "t.qvt".
  for (size_t i = 0; i < arguments.size(); ++i) line += (i > 0 ? " " : "") + arguments[i];
  CStringList pieces;
  pieces.Split(line, ",");
  std::vector<std::string> paths;
  for (const CStringItem& piece : pieces) paths.emplace_back(text::Trim(piece.Value));
  return paths;
}

}  // namespace quorvex
