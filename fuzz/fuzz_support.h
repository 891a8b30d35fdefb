#pragma once

// What every fuzz target shares: a check that ends the process, so that
// libFuzzer keeps the input that broke it, and a temporary folder for the
// files a target writes.

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace fuzz {

inline void Require(bool holds) {
  if (!holds) std::abort();
}

// A folder of this process's own, made at the first call and removed when
// the process exits; the same folder for every input. The object that holds
// the path removes the folder itself: a separate exit handler would run after
// the path was destroyed and remove nothing.
inline const std::filesystem::path& TempFolder() {
  struct Folder {
    std::filesystem::path path;
    Folder() {
      std::string pattern = (std::filesystem::temp_directory_path() / "quorvex-fuzz-XXXXXX").string();
      Require(::mkdtemp(pattern.data()) != nullptr);
      path = pattern;
    }
    ~Folder() {
      std::error_code ec;
      std::filesystem::remove_all(path, ec);
    }
  };
  static const Folder folder;
  return folder.path;
}

}  // namespace fuzz
