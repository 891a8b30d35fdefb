#pragma once

#include <string>
#include <string_view>

// Turns UTF-8 text into the bytes of an output encoding through iconv.
// Characters that the encoding lacks, and bytes that are no UTF-8, become "?".
class CTextEncoder {
 public:
  CTextEncoder() = default;
  ~CTextEncoder();
  CTextEncoder(const CTextEncoder&) = delete;
  CTextEncoder& operator=(const CTextEncoder&) = delete;

  // Selects the encoding `name` (empty, "UTF-8" or "UTF8": no conversion).
  // False when iconv does not know it; the encoder then passes UTF-8 through.
  bool Open(const std::string& name);
  void Close();
  // The bytes of `text` in the selected encoding.
  std::string Encode(std::string_view text);

 private:
  void* cd_ = nullptr;  // iconv_t, or nullptr for UTF-8
};

// True when iconv can convert UTF-8 into the encoding `name`.
bool IsKnownEncoding(const std::string& name);
