#pragma once

#include <cstdio>
#include <string>
#include <string_view>

#include "writer/output_encoding.h"

namespace quorvex {

// The one output file that is open for appending. Lines are written in the
// chosen encoding, each followed by a carriage return and a line feed.
class COutputFile {
 public:
  COutputFile() = default;
  ~COutputFile();
  COutputFile(const COutputFile&) = delete;
  COutputFile& operator=(const COutputFile&) = delete;

  // Opens `path` for appending (a missing file is created) with `encoding`
  // (empty: UTF-8). On failure `reason` says why and no file is open.
  bool Open(const std::string& path, const std::string& encoding, std::string& reason);
  // Appends `line` and CRLF. On failure `reason` says why.
  bool WriteLine(std::string_view line, std::string& reason);
  // Closes the file; afterwards none is open, whether or not closing worked.
  bool Close(std::string& reason);
  bool IsOpen() const { return file_ != nullptr; }
  const std::string& Path() const { return path_; }

 private:
  std::FILE* file_ = nullptr;
  std::string path_;
  CTextEncoder encoder_;
  // The file had content when it was opened: a byte-order mark that the
  // encoding writes first is left out, so that a continued file holds one.
  bool dropByteOrderMark_ = false;
};

}  // namespace quorvex
