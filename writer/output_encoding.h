#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace quorvex {

class ICharsetConverter;

// Turns UTF-8 text into the bytes of an output encoding (see charset.h).
// Characters that the encoding lacks, and bytes that are no UTF-8, become
// "?". UTF-8 output is the text as it stands, invalid bytes included.
class CTextEncoder {
 public:
  CTextEncoder();
  ~CTextEncoder();
  CTextEncoder(const CTextEncoder&) = delete;
  CTextEncoder& operator=(const CTextEncoder&) = delete;

  // Selects the encoding `name` (empty, "UTF-8" or "UTF8": no conversion).
  // False when the system does not know it; the encoder then passes UTF-8 through.
  bool Open(const std::string& name);
  void Close();
  // The bytes of `text` in the selected encoding. The first call after Open
  // starts with the encoding's byte-order mark, if it writes one.
  std::string Encode(std::string_view text);
  // The byte-order mark the encoding writes first (e.g. for "UTF-16"), or
  // the empty text.
  const std::string& ByteOrderMark() const { return bom_; }
  // True for UTF-8, whose text is written as it stands.
  bool PassesThrough() const { return converter_ == nullptr; }

 private:
  std::unique_ptr<ICharsetConverter> converter_;  // null for UTF-8
  std::string bom_;
};

// True when the system can convert UTF-8 into the encoding `name`.
bool IsKnownEncoding(const std::string& name);

}  // namespace quorvex
