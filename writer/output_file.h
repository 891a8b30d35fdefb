#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "components/file_ops_folder.h"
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

  // Opens the file `name` of `folder` in `mode` with `encoding` (empty:
  // UTF-8); `path` names it in reports. On failure `reason` says why and no
  // file is open.
  bool Open(IRunFolder& folder, const std::string& name, OpenMode mode, const std::string& path,
            const std::string& encoding, std::string& reason);
  // Appends `line` and CRLF. On failure `reason` says why.
  bool WriteLine(std::string_view line, std::string& reason);
  // Appends `text`, lines that each end with their CRLF at the offsets
  // `ends`: the bytes WriteLine writes for each of them.
  bool WriteText(std::string_view text, std::span<const size_t> ends, std::string& reason);
  // Closes the file; afterwards none is open, whether or not closing worked.
  bool Close(std::string& reason);
  bool IsOpen() const { return file_ != nullptr; }
  const std::string& Path() const { return path_; }

 private:
  // Writes one line that ends with its CRLF in the file's encoding.
  bool WriteEncoded(std::string_view line, std::string& reason);

  std::unique_ptr<IWrittenFile> file_;
  std::string path_;
  CTextEncoder encoder_;
  // The file had content when it was opened: a byte-order mark that the
  // encoding writes first is left out, so that a continued file holds one.
  bool dropByteOrderMark_ = false;
};

}  // namespace quorvex
