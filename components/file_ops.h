#pragma once

#include <string>
#include <vector>

namespace quorvex {

// File operations shared by the window's Create command and the command line.
class CFileOps {
 public:
  // Whether `path` names an existing entry of the kind asked for: kind 1 a
  // file (a link to a file counts), kind 0 a folder. Never throws.
  bool FileExists(const std::string& path, int kind = 1) const;

  // Deletes every entry named in `files`. A link is removed as a link; its
  // target is never touched. Folders are refused. `flags` is reserved and 0.
  // True when every named entry is gone afterwards; the others are still
  // tried after a failure. Never throws.
  bool DeleteFiles(const std::vector<std::string>& files, int flags = 0);

  // The entries that the last DeleteFiles could not delete.
  const std::vector<std::string>& Failed() const { return failed_; }

 private:
  std::vector<std::string> failed_;
};

}  // namespace quorvex
