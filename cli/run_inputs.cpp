/*
 * Checks the project file and then the template before a run, and reports only the first one that
 * cannot be read.
 */
#include "cli/run_inputs.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// Empty when `path` names a readable file; else what is wrong with it.
std::string Unreadable(const std::string& path) {
  // With an error code the status call does not throw; a failed lookup is then reported as a
  // missing file.
  std::error_code ec;
  fs::file_status status = fs::status(path, ec);
  if (!fs::exists(status)) return "no such file";
  if (fs::is_directory(status)) return "is a folder, not a file";
  // Opening the file is the real test, since an existing file may still deny reading.
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::strerror(errno);
  return "";
}

}  // namespace

std::string CheckRunInputs(const std::string& projectFile, const std::string& templateFile) {
  if (std::string why = Unreadable(projectFile); !why.empty())
    return "cannot read project file \"" + projectFile + "\": " + why;
  if (std::string why = Unreadable(templateFile); !why.empty())
    return "cannot read template \"" + templateFile + "\": " + why;
  return "";
}
