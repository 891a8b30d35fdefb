#include "components/file_ops.h"
#include "components/native_path.h"

#include <filesystem>
#include <system_error>

namespace quorvex {

namespace fs = std::filesystem;

bool CFileOps::FileExists(const std::string& path, int kind) const {
  if (path.empty()) return false;
  std::error_code ec;
  fs::file_status status = fs::status(PathOf(path), ec);
  if (ec) return false;
  return kind == 0 ? fs::is_directory(status) : fs::is_regular_file(status);
}

// One entry: symlink_status looks at the link itself, so remove() takes the
// link away and leaves whatever it points at alone.
static bool DeleteOne(const std::string& path) {
  std::error_code ec;
  const fs::path entry = PathOf(path);
  fs::file_status status = fs::symlink_status(entry, ec);
  if (status.type() == fs::file_type::not_found) return true;
  if (ec) return false;
  if (fs::is_directory(status)) return false;
  fs::remove(entry, ec);
  return !ec;
}

bool CFileOps::DeleteFiles(const std::vector<std::string>& files, int) {
  failed_.clear();
  for (const std::string& path : files) {
    try {
      if (!DeleteOne(path)) failed_.push_back(path);
    } catch (...) {
      failed_.push_back(path);
    }
  }
  return failed_.empty();
}

}  // namespace quorvex
