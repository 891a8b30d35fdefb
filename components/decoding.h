#pragma once

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "components/read_handle.h"

namespace quorvex {

// Turns the bytes of a text file into UTF-8 text. A UTF-8 byte-order mark is
// dropped; UTF-16 with a byte-order mark is decoded; valid UTF-8 stays as it
// is; anything else is read as Windows-1252, the code page these files were
// saved in, whose five undefined bytes become the control characters of the
// same numbers.
namespace decoding {

std::string ToUtf8(std::string_view bytes);
// Turns `bytes` into its UTF-8 text where it stands: UTF-8 loses only its
// mark and is not copied, so a large file is held once.
void DecodeInPlace(std::string& bytes);

// The whole content of a regular file (or a link to one); false when it
// cannot be read, and then `why`, when given, says why in a few words ("no
// such file", "is a folder", "is not a regular file", the system's reason).
bool ReadFileBytes(const std::string& path, std::string& bytes, std::string* why = nullptr);

// The whole content of a regular file, read into a buffer the calling
// thread keeps for its next read, so that reading many files allocates
// once and zeroes nothing; a read that finds that buffer in use reads into
// one of its own. The bytes stay valid while it lives; a buffer that a file
// beyond 1 MiB made large is let go when it ends. Bytes() is empty when the
// file could not be read (Ok() false, `why` says why).
class ReusedRead {
 public:
  explicit ReusedRead(const std::string& path, std::string* why = nullptr);
  ReusedRead(CReadHandle& file, std::string* why);
  ~ReusedRead();
  ReusedRead(const ReusedRead&) = delete;
  ReusedRead& operator=(const ReusedRead&) = delete;

  bool Ok() const { return ok_; }
  std::string_view Bytes() const { return std::string_view(buffer_->data(), have_); }

 private:
  void Read(CReadHandle& file, std::string* why);

  std::string own_;  // when the thread's buffer is in use
  std::string* buffer_;
  bool borrowed_;
  size_t have_ = 0;
  bool ok_ = false;
};

// Why `path` cannot be read as a regular file, in the words of
// ReadFileBytes; empty when it can be opened for reading. Opens nothing
// that is not a regular file, so it never blocks on a FIFO.
std::string ReadProblem(const std::string& path);

// True when `bytes` is well-formed UTF-8 (no overlong forms, no surrogates).
bool IsValidUtf8(std::string_view bytes);

// The offset of the first carriage return or line feed in `text` at or after
// `from`; the size of `text` when there is none.
size_t FindLineEnd(std::string_view text, size_t from);

// The offset of the first `letters` (ASCII letters only) in `text` at or
// after `from`, letter case ignored; npos when there is none. The bytes
// are looked at as they are: in UTF-8 and Windows-1252 an ASCII letter is
// never part of another character.
size_t FindLettersNoCase(std::string_view text, std::string_view letters, size_t from);

// Calls `add(line)` for each line of `text`: CRLF, LF and lone CR end a line;
// a last line without a line end is a line; a final line end adds no line.
template <class Add>
void ForEachLine(std::string_view text, Add&& add) {
  const size_t n = text.size();
  size_t start = 0;
  while (start < n) {
    const size_t end = FindLineEnd(text, start);
    if (end == n) {
      add(text.substr(start));
      return;
    }
    add(text.substr(start, end - start));
    start = (text[end] == '\r' && end + 1 < n && text[end + 1] == '\n') ? end + 2 : end + 1;
  }
}

// The decoded lines of one file, held as views into one UTF-8 text, so that a
// scan over a large file makes no allocation per line.
class TextLines {
 public:
  TextLines() = default;
  TextLines(const TextLines&) = delete;  // the views point into text_
  TextLines& operator=(const TextLines&) = delete;

  // Replaces the content by the lines of the file; false (and no lines) when
  // it cannot be read, with the reason in `why` when given.
  bool Load(const std::string& path, std::string* why = nullptr);
  void LoadBytes(std::string_view bytes);
  // The same for bytes it may take over; their buffer is left to the caller
  // for reuse.
  void LoadBytes(std::string&& bytes);
  // Like Load, but keeps the first `maxLines` lines only, and reads no more
  // of a large file than those lines need when they are plain ASCII (then
  // every decoding gives the same lines).
  bool LoadHead(const std::string& path, size_t maxLines, std::string* why = nullptr);

  size_t Count() const { return lines_.size(); }
  // The line at 0-based `index`.
  std::string_view operator[](size_t index) const { return lines_[index]; }

 private:
  // Fills lines_ with the lines of the decoded text_.
  void SplitLines();

  std::string text_;
  std::vector<std::string_view> lines_;
};

}  // namespace decoding

}  // namespace quorvex
