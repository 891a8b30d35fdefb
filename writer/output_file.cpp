#include "writer/output_file.h"

#include <cerrno>
#include <cstring>

namespace quorvex {

COutputFile::~COutputFile() {
  std::string ignored;
  Close(ignored);
}

bool COutputFile::Open(const std::string& path, const std::string& encoding, std::string& reason) {
  Close(reason);
  if (!encoder_.Open(encoding)) {
    reason = "unknown encoding " + encoding;
    return false;
  }
  file_ = std::fopen(path.c_str(), "ab");
  if (file_ == nullptr) {
    reason = std::strerror(errno);
    return false;
  }
  // Large buffers: a run writes many megabytes in short lines.
  std::setvbuf(file_, nullptr, _IOFBF, 1 << 16);
  path_ = path;
  dropByteOrderMark_ = std::fseek(file_, 0, SEEK_END) == 0 && std::ftell(file_) > 0;
  return true;
}

bool COutputFile::WriteLine(std::string_view line, std::string& reason) {
  if (file_ == nullptr) {
    reason = "no output file is open";
    return false;
  }
  if (encoder_.PassesThrough()) {
    if (std::fwrite(line.data(), 1, line.size(), file_) != line.size() || std::fwrite("\r\n", 1, 2, file_) != 2) {
      reason = std::strerror(errno);
      return false;
    }
    return true;
  }
  std::string bytes = encoder_.Encode(std::string(line) + "\r\n");
  const std::string& bom = encoder_.ByteOrderMark();
  if (dropByteOrderMark_ && !bom.empty() && bytes.compare(0, bom.size(), bom) == 0) bytes.erase(0, bom.size());
  dropByteOrderMark_ = false;
  if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) {
    reason = std::strerror(errno);
    return false;
  }
  return true;
}

bool COutputFile::Close(std::string& reason) {
  if (file_ == nullptr) return true;
  bool ok = std::fclose(file_) == 0;
  if (!ok) reason = std::strerror(errno);
  file_ = nullptr;
  encoder_.Close();
  return ok;
}

}  // namespace quorvex
