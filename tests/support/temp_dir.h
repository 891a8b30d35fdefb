#pragma once

// Test helpers: a temporary folder that removes itself, and small file I/O.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>

#include "components/temp_folder.h"

namespace quorvex {

namespace quorvex_test {

// A fresh folder under the system's temporary folder, removed with all its
// content when the object goes (links inside are removed, never followed).
class TempDir {
 public:
  explicit TempDir(std::string_view prefix = "quorvex-test") {
    std::string made;
    if (!MakeTempFolder(prefix, made)) throw std::runtime_error("cannot make a temporary folder");
    path_ = std::filesystem::u8path(made);
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::string str() const { return path_.string(); }
  // The path of `name` inside the folder, as text.
  std::string operator/(std::string_view name) const { return (path_ / std::string(name)).string(); }

 private:
  std::filesystem::path path_;
};

// Writes `content` byte for byte to `path`, creating missing parent folders.
inline void WriteFile(const std::filesystem::path& path, std::string_view content) {
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) throw std::runtime_error("cannot write " + path.string());
  out.write(content.data(), static_cast<std::streamsize>(content.size()));
}

// The whole content of `path`; empty when it cannot be read.
inline std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Joins lines with CRLF, as Visual Basic saves its files.
inline std::string CrLf(std::initializer_list<std::string_view> lines) {
  std::string text;
  for (std::string_view line : lines) {
    text += line;
    text += "\r\n";
  }
  return text;
}

}  // namespace quorvex_test

}  // namespace quorvex
