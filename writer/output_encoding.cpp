#include "writer/output_encoding.h"

#include "components/charset.h"
#include "components/text.h"

namespace quorvex {

namespace {

bool IsUtf8Name(const std::string& name) {
  std::string n = text::Fold(name);
  return n.empty() || n == "utf-8" || n == "utf8";
}

// What the encoding writes before its first character and not before later
// ones: "?" converted twice in one state differs by exactly that.
// A converter of its own, so that the run's converter starts fresh.
std::string FindByteOrderMark(const std::string& name) {
  std::unique_ptr<ICharsetConverter> converter = OpenCharsetConverter(name, "UTF-8");
  if (!converter) return {};
  std::string first, second;
  std::string_view a = "?", b = "?";
  converter->Convert(a, first);
  converter->Convert(b, second);
  if (first.size() > second.size() && first.compare(first.size() - second.size(), second.size(), second) == 0)
    return first.substr(0, first.size() - second.size());
  return {};
}

}  // namespace

CTextEncoder::CTextEncoder() = default;
CTextEncoder::~CTextEncoder() = default;

bool CTextEncoder::Open(const std::string& name) {
  Close();
  if (IsUtf8Name(name)) return true;
  converter_ = OpenCharsetConverter(name, "UTF-8");
  if (!converter_) return false;
  bom_ = FindByteOrderMark(name);
  return true;
}

void CTextEncoder::Close() {
  converter_.reset();
  bom_.clear();
}

std::string CTextEncoder::Encode(std::string_view in) {
  if (!converter_) return std::string(in);
  std::string out;
  out.reserve(in.size());
  while (converter_->Convert(in, out) != ICharsetConverter::Stop::Done) {
    std::string_view question = "?";
    converter_->Convert(question, out);
    size_t pos = 0;
    text::NextChar(in, pos);  // skip the character the encoding lacks
    in.remove_prefix(pos);
  }
  return out;
}

bool IsKnownEncoding(const std::string& name) { return IsUtf8Name(name) || OpenCharsetConverter(name, "UTF-8"); }

}  // namespace quorvex
