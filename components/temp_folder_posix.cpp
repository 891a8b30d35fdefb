/*
 * Makes the folder through mkdtemp, which writes the unique ending over the X's in `pattern` and
 * gives access to the owner alone; `path` changes only on success.
 */
#include <stdlib.h>

#include <filesystem>
#include <system_error>

#include "components/temp_folder.h"

namespace quorvex {

bool MakeTempFolder(std::string_view prefix, std::string& path) {
  std::error_code ec;
  const std::filesystem::path base = std::filesystem::temp_directory_path(ec);
  if (ec) return false;
  std::string pattern = (base / (std::string(prefix) + "-XXXXXX")).string();
  if (::mkdtemp(pattern.data()) == nullptr) return false;
  path = pattern;
  return true;
}

}  // namespace quorvex
