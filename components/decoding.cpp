#include "components/decoding.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>
#include <stdexcept>

#include "components/charset.h"
#include "components/read_handle.h"
#include "components/text.h"

namespace quorvex {

namespace decoding {

namespace {

// Windows-1252 as a table of code points, filled once through the system's
// converter; bytes it does not know (0x81, 0x8D, 0x8F, 0x90, 0x9D) keep
// their own number.
const std::array<char32_t, 256>& Cp1252Table() {
  static const std::array<char32_t, 256> table = [] {
    std::array<char32_t, 256> t{};
    for (int b = 0; b < 256; ++b) t[b] = static_cast<char32_t>(b);
    std::unique_ptr<ICharsetConverter> converter = OpenCharsetConverter("UTF-8", "WINDOWS-1252");
    if (!converter) return t;
    for (int b = 0x80; b < 0x100; ++b) {
      const char in = static_cast<char>(b);
      std::string_view rest(&in, 1);
      std::string out;
      converter->Reset();
      if (converter->Convert(rest, out) == ICharsetConverter::Stop::Done && !out.empty()) {
        size_t pos = 0;
        t[b] = text::NextChar(out, pos);
      }
    }
    return t;
  }();
  return table;
}

// The UTF-8 form of every byte of Windows-1252 (at most three bytes each).
struct Utf8Byte {
  char bytes[3];
  unsigned char size;
};
const std::array<Utf8Byte, 256>& Cp1252Utf8() {
  static const std::array<Utf8Byte, 256> table = [] {
    std::array<Utf8Byte, 256> t{};
    const auto& points = Cp1252Table();
    for (int b = 0; b < 256; ++b) {
      std::string u;
      text::AppendUtf8(u, points[b]);
      t[b].size = static_cast<unsigned char>(u.size());
      for (size_t k = 0; k < u.size() && k < 3; ++k) t[b].bytes[k] = u[k];
    }
    return t;
  }();
  return table;
}

// The length of the leading run of ASCII bytes, read sixteen (or eight) at a time.
size_t AsciiPrefix(std::string_view s) {
  size_t i = 0;
#ifdef __SSE2__
  for (; i + 16 <= s.size(); i += 16) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s.data() + i));
    const int high = _mm_movemask_epi8(block);  // the top bit of each byte
    if (high != 0) return i + static_cast<size_t>(__builtin_ctz(static_cast<unsigned>(high)));
  }
#endif
  while (i + 8 <= s.size()) {
    uint64_t word;
    std::memcpy(&word, s.data() + i, 8);
    if (word & 0x8080808080808080ull) break;
    i += 8;
  }
  while (i < s.size() && static_cast<unsigned char>(s[i]) < 0x80) ++i;
  return i;
}

// Runs of ASCII are copied whole; each other byte takes its UTF-8 form.
// `out` is reserved once and filled by appending, so it is never zeroed first.
void AppendFromCp1252(std::string_view bytes, std::string& out) {
  const auto& table = Cp1252Utf8();
  size_t size = 0;
  for (size_t i = 0; i < bytes.size();) {
    size_t run = AsciiPrefix(bytes.substr(i));
    size += run;
    i += run;
    if (i < bytes.size()) size += table[static_cast<unsigned char>(bytes[i++])].size;
  }
  out.reserve(out.size() + size);
  for (size_t i = 0; i < bytes.size();) {
    size_t run = AsciiPrefix(bytes.substr(i));
    out.append(bytes.data() + i, run);
    i += run;
    if (i >= bytes.size()) break;
    const Utf8Byte& u = table[static_cast<unsigned char>(bytes[i++])];
    out.append(u.bytes, u.size);
  }
}

// UTF-16 (without its mark) to UTF-8 through the system's converter; a
// broken unit pair becomes U+FFFD, an odd last byte is dropped.
std::string FromUtf16(std::string_view bytes, bool bigEndian) {
  using Stop = ICharsetConverter::Stop;
  std::string out;
  std::unique_ptr<ICharsetConverter> converter = OpenCharsetConverter("UTF-8", bigEndian ? "UTF-16BE" : "UTF-16LE");
  if (!converter) return out;
  out.reserve(bytes.size() + bytes.size() / 2);
  while (bytes.size() >= 2) {
    const Stop stop = converter->Convert(bytes, out);
    if (stop == Stop::Done) break;
    if (stop == Stop::Invalid || bytes.size() >= 4) {
      out.append("\xEF\xBF\xBD");
      bytes.remove_prefix(2);
      converter->Reset();
      continue;
    }
    if (bytes.size() >= 2) out.append("\xEF\xBF\xBD");  // a lone high surrogate at the very end
    break;
  }
  return out;
}

// How often `c` stands in `s`. With SSE2 each of sixteen byte counters
// counts its lane's matches, summed before a counter can overflow.
size_t CountOf(std::string_view s, char c) {
  size_t n = 0;
  size_t i = 0;
#ifdef __SSE2__
  const __m128i wanted = _mm_set1_epi8(c);
  const __m128i zero = _mm_setzero_si128();
  auto sum = [&](__m128i counters) {
    const __m128i halves = _mm_sad_epu8(counters, zero);  // two 64-bit sums of eight counters
    return static_cast<size_t>(_mm_cvtsi128_si32(halves)) + static_cast<size_t>(_mm_extract_epi16(halves, 4));
  };
  __m128i counters = zero;
  int blocks = 0;
  for (; i + 16 <= s.size(); i += 16) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s.data() + i));
    counters = _mm_sub_epi8(counters, _mm_cmpeq_epi8(block, wanted));  // a match is -1
    if (++blocks == 255) {
      n += sum(counters);
      counters = zero;
      blocks = 0;
    }
  }
  n += sum(counters);
#endif
  for (; i < s.size(); ++i) n += s[i] == c;
  return n;
}

enum class Encoding { Utf8, Cp1252, Utf16LE, Utf16BE };

// How a file's bytes are decoded, and how many bytes of mark come first.
struct Form {
  Encoding encoding;
  size_t mark;
};

Form Detect(std::string_view bytes) {
  if (bytes.starts_with("\xEF\xBB\xBF")) return {IsValidUtf8(bytes.substr(3)) ? Encoding::Utf8 : Encoding::Cp1252, 3};
  if (bytes.starts_with("\xFF\xFE")) return {Encoding::Utf16LE, 2};
  if (bytes.starts_with("\xFE\xFF")) return {Encoding::Utf16BE, 2};
  return {IsValidUtf8(bytes) ? Encoding::Utf8 : Encoding::Cp1252, 0};
}

// The UTF-8 text of `body` (the bytes after the mark) in an encoding other
// than UTF-8, in place of what `out` held.
void DecodeInto(std::string_view body, Encoding encoding, std::string& out) {
  out.clear();
  if (encoding == Encoding::Utf16LE)
    out = FromUtf16(body, false);
  else if (encoding == Encoding::Utf16BE)
    out = FromUtf16(body, true);
  else
    AppendFromCp1252(body, out);
}

// Any text's UTF-8 form in place of what `out` held.
void DecodeBytesInto(std::string_view bytes, std::string& out) {
  const Form form = Detect(bytes);
  const std::string_view body = bytes.substr(form.mark);
  if (form.encoding == Encoding::Utf8)
    out.assign(body);
  else
    DecodeInto(body, form.encoding, out);
}

}  // namespace

// Sixteen bytes at a time where the processor has SSE2 (every x86-64 does):
// lines are short, so the search per line end must start fast, and a
// search for each of the two bytes would look at every line twice.
size_t FindLineEnd(std::string_view text, size_t from) {
  const size_t n = text.size();
  size_t i = from;
#ifdef __SSE2__
  const __m128i lf = _mm_set1_epi8('\n');
  const __m128i cr = _mm_set1_epi8('\r');
  for (; i + 16 <= n; i += 16) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + i));
    const int mask = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(block, lf), _mm_cmpeq_epi8(block, cr)));
    if (mask != 0) return i + static_cast<size_t>(__builtin_ctz(static_cast<unsigned>(mask)));
  }
#endif
  for (; i < n; ++i)
    if (text[i] == '\n' || text[i] == '\r') return i;
  return n;
}

size_t FindLettersNoCase(std::string_view text, std::string_view letters, size_t from) {
  const size_t n = text.size(), w = letters.size();
  if (w == 0) return from <= n ? from : std::string_view::npos;
  // A letter and its capital differ in the case bit alone, which no other
  // byte can make equal to a small letter.
  auto at = [&](size_t i) {
    for (size_t j = 0; j < w; ++j)
      if ((static_cast<unsigned char>(text[i + j]) | 0x20) != (static_cast<unsigned char>(letters[j]) | 0x20))
        return false;
    return true;
  };
  size_t i = from;
#ifdef __SSE2__
  // Sixteen places at a time are tested on up to four first letters.
  const size_t k = std::min<size_t>(w, 4);
  const __m128i caseBit = _mm_set1_epi8(0x20);
  __m128i wanted[4];
  for (size_t j = 0; j < k; ++j) wanted[j] = _mm_set1_epi8(static_cast<char>(letters[j] | 0x20));
  for (; i + 15 + w <= n; i += 16) {
    int mask = 0xFFFF;
    for (size_t j = 0; j < k; ++j) {
      const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + i + j));
      mask &= _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_or_si128(block, caseBit), wanted[j]));
    }
    for (; mask != 0; mask &= mask - 1) {
      const size_t hit = i + static_cast<size_t>(__builtin_ctz(static_cast<unsigned>(mask)));
      if (at(hit)) return hit;
    }
  }
#endif
  for (; i + w <= n; ++i)
    if (at(i)) return i;
  return std::string_view::npos;
}

namespace {

constexpr const char* kNoMemory = "is too large to read (not enough memory)";

// Room for `size` bytes in `bytes`; false when it cannot be had.
bool Reserve(std::string& bytes, uint64_t size) {
  try {
    if (size > bytes.max_size()) return false;
    bytes.reserve(static_cast<size_t>(size));
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  } catch (const std::length_error&) {
    return false;
  }
}

bool Fail(std::string why, std::string* out) {
  if (out) *out = std::move(why);
  return false;
}

}  // namespace

std::string ReadProblem(const std::string& path) {
  CReadHandle file;
  return file.Open(path);
}

namespace {

// Reads the rest of the open `file` into `buffer` from its start; `have`
// is how many bytes it gave. The buffer's size only grows, so bytes it
// held before are overwritten rather than zeroed first.
bool ReadInto(CReadHandle& file, std::string& buffer, size_t& have, std::string* why) {
  have = 0;
  const uint64_t size = file.Size();
  if (size >= buffer.max_size()) return Fail(kNoMemory, why);
  std::ptrdiff_t got = 0;
  try {
    // The size the file had when opened is read straight into the buffer,
    // asking for one byte more: a short read that reaches that size is the
    // end, with no further call to hear so.
    const auto want = static_cast<size_t>(size) + 1;
    if (buffer.size() < want) buffer.resize(want);
    while (have < want && (got = file.Read(buffer.data() + have, want - have)) > 0) {
      have += static_cast<size_t>(got);
      if (have == want - 1) break;
    }
    if (got >= 0 && have == want) {
      // The file grew since it was opened: read on to its end.
      constexpr size_t kStep = 65536;
      do {
        if (buffer.size() < have + kStep) buffer.resize(have + kStep);
        if ((got = file.Read(buffer.data() + have, kStep)) > 0) have += static_cast<size_t>(got);
      } while (got > 0);
    }
  } catch (const std::bad_alloc&) {  // the file is larger than can be held
    have = 0;
    return Fail(kNoMemory, why);
  } catch (const std::length_error&) {
    have = 0;
    return Fail(kNoMemory, why);
  }
  if (got >= 0) return true;
  have = 0;
  return Fail("read error", why);
}

// A thread's buffer is kept up to this size. TextLines::Load reads files
// up to it through the buffer and decodes them from there; a larger one is
// read and decoded where it is to be held, so that it is held once.
constexpr size_t kBufferedFile = 1 << 20;

struct ThreadBuffer {
  std::string bytes;
  bool inUse = false;
};

ThreadBuffer& BufferOfThread() {
  thread_local ThreadBuffer buffer;
  return buffer;
}

}  // namespace

ReusedRead::ReusedRead(const std::string& path, std::string* why)
    : buffer_(&own_), borrowed_(!BufferOfThread().inUse) {
  if (borrowed_) {
    BufferOfThread().inUse = true;
    buffer_ = &BufferOfThread().bytes;
  }
  CReadHandle file;
  if (std::string problem = file.Open(path); !problem.empty()) {
    Fail(std::move(problem), why);
    return;
  }
  Read(file, why);
}

ReusedRead::ReusedRead(CReadHandle& file, std::string* why)
    : buffer_(&own_), borrowed_(!BufferOfThread().inUse) {
  if (borrowed_) {
    BufferOfThread().inUse = true;
    buffer_ = &BufferOfThread().bytes;
  }
  Read(file, why);
}

void ReusedRead::Read(CReadHandle& file, std::string* why) { ok_ = ReadInto(file, *buffer_, have_, why); }

ReusedRead::~ReusedRead() {
  if (!borrowed_) return;
  ThreadBuffer& buffer = BufferOfThread();
  if (buffer.bytes.size() > kBufferedFile) std::string().swap(buffer.bytes);
  buffer.inUse = false;
}

bool ReadFileBytes(const std::string& path, std::string& out, std::string* why) {
  CReadHandle file;
  size_t have = 0;
  bool ok = false;
  if (std::string problem = file.Open(path); !problem.empty())
    Fail(std::move(problem), why);
  else
    ok = ReadInto(file, out, have, why);
  out.resize(have);
  return ok;
}

bool TextLines::Load(const std::string& path, std::string* why) {
  lines_.clear();
  text_.clear();
  CReadHandle file;
  if (std::string problem = file.Open(path); !problem.empty()) return Fail(std::move(problem), why);
  size_t have = 0;
  bool ok = false;
  if (file.Size() < kBufferedFile) {
    const ReusedRead read(file, why);
    ok = read.Ok();
    DecodeBytesInto(read.Bytes(), text_);
  } else {
    ok = ReadInto(file, text_, have, why);
    text_.resize(have);
    DecodeInPlace(text_);
  }
  SplitLines();
  return ok;
}

void TextLines::LoadBytes(std::string_view bytes) {
  lines_.clear();
  DecodeBytesInto(bytes, text_);
  SplitLines();
}

void TextLines::LoadBytes(std::string&& bytes) {
  lines_.clear();
  text_.swap(bytes);
  DecodeInPlace(text_);
  SplitLines();
}

// The views are reserved for as many lines as the text has line feeds (or
// carriage returns, when it has no line feed), so that they take one
// allocation of about the size they need; counting a byte is far cheaper
// than splitting the text twice.
void TextLines::SplitLines() {
  size_t ends = CountOf(text_, '\n');
  if (ends == 0) ends = CountOf(text_, '\r');
  lines_.reserve(ends + 1);
  ForEachLine(text_, [&](std::string_view line) { lines_.push_back(line); });
}

bool TextLines::LoadHead(const std::string& path, size_t maxLines, std::string* why) {
  lines_.clear();
  text_.clear();
  CReadHandle file;
  if (std::string problem = file.Open(path); !problem.empty()) return Fail(std::move(problem), why);
  // The whole file may have to be held (no line end, or not ASCII): one
  // that cannot be is refused before anything is read.
  if (!Reserve(text_, file.Size())) return Fail(kNoMemory, why);
  // Read until maxLines + 1 line ends are seen (CRLF counts once): the text
  // before the last of them holds the first maxLines lines whole.
  std::string& bytes = text_;  // decoded where it is read
  size_t ends = 0;
  size_t cut = std::string::npos;
  bool ascii = true;
  char buffer[4096];
  std::ptrdiff_t got = 0;
  try {
    while (ascii && cut == std::string::npos && (got = file.Read(buffer, sizeof buffer)) > 0) {
      size_t old = bytes.size();
      bytes.append(buffer, static_cast<size_t>(got));
      for (size_t k = old; k < bytes.size(); ++k) {
        unsigned char b = static_cast<unsigned char>(bytes[k]);
        if (b >= 0x80) {
          ascii = false;
          break;
        }
        bool lineEnd = b == '\r' || (b == '\n' && !(k > 0 && bytes[k - 1] == '\r'));
        if (lineEnd && ++ends > maxLines) {
          cut = k;
          break;
        }
      }
    }
  } catch (const std::bad_alloc&) {
    text_.clear();
    return Fail(kNoMemory, why);
  }
  if (got < 0) {
    text_.clear();
    return Fail("read error", why);
  }
  if (!ascii) {  // the file's own decoding decides: read it whole
    if (!ReadFileBytes(path, bytes, why)) return false;
  } else if (cut != std::string::npos) {
    bytes.resize(cut);
  }
  DecodeInPlace(text_);
  SplitLines();
  if (lines_.size() > maxLines) lines_.resize(maxLines);
  return true;
}

bool IsValidUtf8(std::string_view s) {
  size_t i = 0;
  const size_t n = s.size();
  while (i < n) {
    i += AsciiPrefix(s.substr(i));
    if (i >= n) break;
    unsigned char b = static_cast<unsigned char>(s[i]);
    size_t pos = i;
    char32_t c = text::NextChar(s, pos);
    // NextChar gives a lone byte back as itself and moves by one.
    if (pos == i + 1 && c == b) return false;
    i = pos;
  }
  return true;
}

std::string ToUtf8(std::string_view bytes) {
  std::string out;
  DecodeBytesInto(bytes, out);
  return out;
}

void DecodeInPlace(std::string& bytes) {
  const Form form = Detect(bytes);
  if (form.encoding == Encoding::Utf8) {
    bytes.erase(0, form.mark);
    return;
  }
  std::string text;
  DecodeInto(std::string_view(bytes).substr(form.mark), form.encoding, text);
  bytes.swap(text);
}

}  // namespace decoding

}  // namespace quorvex
