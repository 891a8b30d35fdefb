#pragma once

#include <string>
#include <string_view>
#include <vector>

// Turns the bytes of a text file into UTF-8 text. A UTF-8 byte-order mark is
// dropped; UTF-16 with a byte-order mark is decoded; valid UTF-8 stays as it
// is; anything else is read as Windows-1252, the code page these files were
// saved in, whose five undefined bytes become the control characters of the
// same numbers.
namespace decoding {

std::string ToUtf8(std::string_view bytes);

// The whole content of a regular file; false when it cannot be read (missing,
// a folder, no permission).
bool ReadFileBytes(const std::string& path, std::string& bytes);

// True when `bytes` is well-formed UTF-8 (no overlong forms, no surrogates).
bool IsValidUtf8(std::string_view bytes);

// Calls `add(line)` for each line of `text`: CRLF, LF and lone CR end a line;
// a last line without a line end is a line; a final line end adds no line.
template <class Add>
void ForEachLine(std::string_view text, Add&& add) {
  size_t start = 0;
  const size_t n = text.size();
  for (size_t i = 0; i < n; ++i) {
    char c = text[i];
    if (c != '\n' && c != '\r') continue;
    add(text.substr(start, i - start));
    if (c == '\r' && i + 1 < n && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < n) add(text.substr(start));
}

// The decoded lines of one file, held as views into one UTF-8 text, so that a
// scan over a large file makes no allocation per line.
class TextLines {
 public:
  TextLines() = default;
  TextLines(const TextLines&) = delete;  // the views point into text_
  TextLines& operator=(const TextLines&) = delete;

  // Replaces the content by the lines of the file; false (and no lines) when
  // it cannot be read.
  bool Load(const std::string& path);
  void LoadBytes(std::string_view bytes);

  size_t Count() const { return lines_.size(); }
  // The line at 0-based `index`.
  std::string_view operator[](size_t index) const { return lines_[index]; }

 private:
  std::string text_;
  std::vector<std::string_view> lines_;
};

}  // namespace decoding
