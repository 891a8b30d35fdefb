#include "writer/output_encoding.h"

#include <iconv.h>

#include <cerrno>

#include "components/text.h"

namespace quorvex {

namespace {

bool IsUtf8Name(const std::string& name) {
  std::string n = text::Fold(name);
  return n.empty() || n == "utf-8" || n == "utf8";
}

iconv_t Handle(void* cd) { return static_cast<iconv_t>(cd); }

// Converts all of `in` with `cd`, appending to `out`; false at the first
// character the encoding lacks (or a byte that is no UTF-8), with `in`
// advanced to it.
bool Convert(iconv_t cd, std::string_view& in, std::string& out) {
  char buffer[1024];
  while (!in.empty()) {
    char* src = const_cast<char*>(in.data());
    size_t srcLeft = in.size();
    char* dst = buffer;
    size_t dstLeft = sizeof buffer;
    size_t rc = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    out.append(buffer, static_cast<size_t>(dst - buffer));
    in.remove_prefix(in.size() - srcLeft);
    if (rc == static_cast<size_t>(-1) && errno != E2BIG) return false;
  }
  return true;
}

// What the encoding writes before its first character and not before later
// ones: "?" converted twice in one state differs by exactly that.
std::string FindByteOrderMark(const std::string& name) {
  iconv_t cd = iconv_open(name.c_str(), "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1)) return {};
  std::string first, second;
  std::string_view a = "?", b = "?";
  Convert(cd, a, first);
  Convert(cd, b, second);
  iconv_close(cd);
  if (first.size() > second.size() && first.compare(first.size() - second.size(), second.size(), second) == 0)
    return first.substr(0, first.size() - second.size());
  return {};
}

}  // namespace

CTextEncoder::~CTextEncoder() { Close(); }

bool CTextEncoder::Open(const std::string& name) {
  Close();
  if (IsUtf8Name(name)) return true;
  iconv_t cd = iconv_open(name.c_str(), "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  cd_ = cd;
  bom_ = FindByteOrderMark(name);
  return true;
}

void CTextEncoder::Close() {
  if (cd_ != nullptr) iconv_close(Handle(cd_));
  cd_ = nullptr;
  bom_.clear();
}

std::string CTextEncoder::Encode(std::string_view in) {
  if (cd_ == nullptr) return std::string(in);
  std::string out;
  out.reserve(in.size());
  while (!Convert(Handle(cd_), in, out)) {
    std::string_view question = "?";
    Convert(Handle(cd_), question, out);
    size_t pos = 0;
    text::NextChar(in, pos);  // skip the character the encoding lacks
    in.remove_prefix(pos);
  }
  return out;
}

bool IsKnownEncoding(const std::string& name) {
  if (IsUtf8Name(name)) return true;
  iconv_t cd = iconv_open(name.c_str(), "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  iconv_close(cd);
  return true;
}

}  // namespace quorvex
