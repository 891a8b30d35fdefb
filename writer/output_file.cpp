/*
 * Writes lines to one open file, handing UTF-8 through unchanged and sending any other encoding
 * line by line through the encoder. Open has to succeed before a write, which otherwise fails with
 * a reason.
 */
#include "writer/output_file.h"

namespace quorvex {

COutputFile::~COutputFile() {
  std::string ignored;
  Close(ignored);
}

bool COutputFile::Open(IRunFolder& folder, const std::string& name, OpenMode mode, const std::string& path,
                       const std::string& encoding, std::string& reason) {
  Close(reason);
  if (!encoder_.Open(encoding)) {
    reason = "unknown encoding " + encoding;
    return false;
  }
  // The encoding is selected first, so an unknown one leaves the folder untouched.
  file_ = folder.Open(name, mode, reason);
  if (!file_) {
    encoder_.Close();
    return false;
  }
  path_ = path;
  dropByteOrderMark_ = file_->HadContent();
  return true;
}

bool COutputFile::WriteLine(std::string_view line, std::string& reason) {
  if (!file_) {
    reason = "no output file is open";
    return false;
  }
  if (encoder_.PassesThrough()) return file_->Write(line, reason) && file_->Write("\r\n", reason);
  return WriteEncoded(std::string(line) + "\r\n", reason);
}

bool COutputFile::WriteText(std::string_view text, std::span<const size_t> ends, std::string& reason) {
  if (!file_) {
    reason = "no output file is open";
    return false;
  }
  if (encoder_.PassesThrough()) return text.empty() || file_->Write(text, reason);
  size_t start = 0;
  for (size_t end : ends) {
    // Each end is the offset just past a line's CRLF: "a\r\nbc\r\n" has the ends 3 and 7. The last
    // end must be the text's size, as bytes after it would not be written here.
    if (!WriteEncoded(text.substr(start, end - start), reason)) return false;
    start = end;
  }
  return true;
}

bool COutputFile::WriteEncoded(std::string_view line, std::string& reason) {
  std::string bytes = encoder_.Encode(line);
  const std::string& bom = encoder_.ByteOrderMark();
  if (dropByteOrderMark_ && !bom.empty() && bytes.compare(0, bom.size(), bom) == 0) bytes.erase(0, bom.size());
  // Only the first write after Open can begin with the mark.
  dropByteOrderMark_ = false;
  return file_->Write(bytes, reason);
}

bool COutputFile::Close(std::string& reason) {
  if (!file_) return true;
  const bool ok = file_->Close(reason);
  file_.reset();
  encoder_.Close();
  return ok;
}

}  // namespace quorvex
