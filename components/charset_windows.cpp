#include <windows.h>

#include <cstdint>
#include <vector>

#include "components/charset.h"
#include "components/text.h"

namespace quorvex {

namespace {

// How an encoding is read and written: the Unicode forms directly, every
// other encoding through its Windows code page.
enum class Form { CodePage, Utf8, Utf16LE, Utf16BE, Ucs2, Utf32LE, Utf32BE };

struct Encoding {
  Form form = Form::CodePage;
  UINT codePage = 0;
  bool mark = false;  // writes a byte-order mark first, as iconv's "UTF-16" does
};

struct NamedCodePage {
  const char* name;  // folded, without '-', '_', ' ' and '.'
  UINT codePage;
};

constexpr NamedCodePage kNames[] = {
    {"ascii", 20127},       {"usascii", 20127},    {"ansix341968", 20127}, {"latin1", 28591},
    {"l1", 28591},          {"latin2", 28592},     {"latin3", 28593},      {"latin4", 28594},
    {"cyrillic", 28595},    {"arabic", 28596},     {"greek", 28597},       {"hebrew", 28598},
    {"latin5", 28599},      {"latin7", 28603},     {"latin9", 28605},      {"iso885913", 28603},
    {"iso885915", 28605},   {"koi8r", 20866},      {"koi8u", 21866},       {"shiftjis", 932},
    {"sjis", 932},          {"mskanji", 932},      {"eucjp", 20932},       {"euckr", 51949},
    {"gb2312", 936},        {"gbk", 936},          {"gb18030", 54936},     {"big5", 950},
    {"macintosh", 10000},   {"mac", 10000},        {"macroman", 10000},    {"utf7", 65000},
    {"tis620", 874},        {"isoir100", 28591},
};

// The name folded to lower case without the separators names differ by.
std::string Squeezed(const std::string& name) {
  std::string out;
  for (char c : text::Fold(name))
    if (c != '-' && c != '_' && c != ' ' && c != '.') out += c;
  return out;
}

// The number after `prefix` in `name`, 0 when `name` is not prefix + digits.
UINT NumberAfter(const std::string& name, std::string_view prefix) {
  if (!name.starts_with(prefix) || name.size() == prefix.size() || name.size() > prefix.size() + 5) return 0;
  UINT n = 0;
  for (char c : name.substr(prefix.size())) {
    if (c < '0' || c > '9') return 0;
    n = n * 10 + static_cast<UINT>(c - '0');
  }
  return n;
}

UINT CodePageNamed(const std::string& n) {
  for (const NamedCodePage& entry : kNames)
    if (n == entry.name) return entry.codePage;
  if (UINT part = NumberAfter(n, "iso8859"); part >= 1 && part <= 9) return 28590 + part;
  for (std::string_view prefix : {"windows", "cp", "ibm", "ms"})
    if (UINT cp = NumberAfter(n, prefix); cp != 0) return cp;
  return 0;
}

bool Resolve(const std::string& name, Encoding& e) {
  // A "//TRANSLIT" or "//IGNORE" ending asks iconv how to treat characters
  // the code page lacks; here they always become "?".
  const std::string n = Squeezed(name.substr(0, name.find("//")));
  if (n == "utf8") e.form = Form::Utf8;
  else if (n == "utf16le") e.form = Form::Utf16LE;
  else if (n == "utf16be") e.form = Form::Utf16BE;
  else if (n == "utf16") e = {Form::Utf16LE, 0, true};
  else if (n == "ucs2" || n == "ucs2le") e.form = Form::Ucs2;
  else if (n == "utf32le") e.form = Form::Utf32LE;
  else if (n == "utf32be") e.form = Form::Utf32BE;
  else if (n == "utf32") e = {Form::Utf32LE, 0, true};
  else {
    e.codePage = CodePageNamed(n);
    if (e.codePage == CP_UTF8) e.form = Form::Utf8;
    return e.codePage != 0 && ::IsValidCodePage(e.codePage);
  }
  return true;
}

// Code pages whose conversions take no flags (the documented exceptions).
bool TakesNoFlags(UINT cp) {
  return (cp >= 50220 && cp <= 50229) || (cp >= 57002 && cp <= 57011) || cp == 65000 || cp == 42;
}

bool IsSurrogate(uint32_t c) { return c >= 0xD800 && c <= 0xDFFF; }

uint32_t Unit(std::string_view in, size_t at, bool bigEndian) {
  const auto b0 = static_cast<unsigned char>(in[at]), b1 = static_cast<unsigned char>(in[at + 1]);
  return bigEndian ? (b0 << 8 | b1) : (b1 << 8 | b0);
}

void AppendUnits(std::wstring& w, char32_t c) {
  if (c < 0x10000) {
    w += static_cast<wchar_t>(c);
  } else {
    w += static_cast<wchar_t>(0xD800 + ((c - 0x10000) >> 10));
    w += static_cast<wchar_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
  }
}

using Stop = ICharsetConverter::Stop;

class CCodePageConverter final : public ICharsetConverter {
 public:
  CCodePageConverter(Encoding to, Encoding from) : to_(to), from_(from) { Reset(); }

  Stop Convert(std::string_view& in, std::string& out) override {
    if (in.empty()) return Stop::Done;
    if (markPending_) {
      out += to_.form == Form::Utf16LE ? std::string("\xFF\xFE", 2) : std::string("\xFF\xFE\0\0", 4);
      markPending_ = false;
    }
    Stop stop = Stop::Done;
    while (!in.empty()) {
      // A chunk of characters is read, then written at once.
      chars_.clear();
      ends_.clear();
      size_t pos = 0;
      while (pos < in.size() && chars_.size() < 4096) {
        char32_t c = 0;
        stop = Read(in, pos, c);
        if (stop != Stop::Done) break;
        chars_.push_back(c);
        ends_.push_back(pos);
      }
      const size_t written = Write(out);
      if (written < chars_.size()) {
        in.remove_prefix(written == 0 ? 0 : ends_[written - 1]);
        return Stop::Invalid;
      }
      in.remove_prefix(chars_.empty() ? 0 : ends_.back());
      if (stop != Stop::Done) return stop;
    }
    return Stop::Done;
  }

  void Reset() override { markPending_ = to_.mark; }

 private:
  // The character at `pos` of `in`, advancing `pos` past it.
  Stop Read(std::string_view in, size_t& pos, char32_t& c) const {
    const size_t left = in.size() - pos;
    switch (from_.form) {
      case Form::Utf8: {
        const size_t start = pos;
        c = text::NextChar(in, pos);
        if (pos == start + 1 && c >= 0x80) {
          pos = start;
          return Stop::Invalid;
        }
        return Stop::Done;
      }
      case Form::Utf16LE:
      case Form::Utf16BE:
      case Form::Ucs2: {
        const bool big = from_.form == Form::Utf16BE;
        if (left < 2) return Stop::Incomplete;
        const uint32_t u = Unit(in, pos, big);
        if (u >= 0xDC00 && u <= 0xDFFF) return Stop::Invalid;
        if (u >= 0xD800 && u <= 0xDBFF) {
          if (from_.form == Form::Ucs2) return Stop::Invalid;
          if (left < 4) return Stop::Incomplete;
          const uint32_t low = Unit(in, pos + 2, big);
          if (low < 0xDC00 || low > 0xDFFF) return Stop::Invalid;
          c = 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00);
          pos += 4;
          return Stop::Done;
        }
        c = u;
        pos += 2;
        return Stop::Done;
      }
      case Form::Utf32LE:
      case Form::Utf32BE: {
        if (left < 4) return Stop::Incomplete;
        uint32_t v = 0;
        for (int k = 0; k < 4; ++k) {
          const auto b = static_cast<unsigned char>(in[pos + (from_.form == Form::Utf32BE ? k : 3 - k)]);
          v = v << 8 | b;
        }
        if (v > 0x10FFFF || IsSurrogate(v)) return Stop::Invalid;
        c = v;
        pos += 4;
        return Stop::Done;
      }
      case Form::CodePage:
        return ReadCodePage(in, pos, c);
    }
    return Stop::Invalid;
  }

  // The shortest run of bytes the code page reads as one character.
  Stop ReadCodePage(std::string_view in, size_t& pos, char32_t& c) const {
    CPINFO info{};
    const size_t most = ::GetCPInfo(from_.codePage, &info) ? info.MaxCharSize : 1;
    const DWORD flags = TakesNoFlags(from_.codePage) ? 0 : MB_ERR_INVALID_CHARS;
    const size_t left = in.size() - pos;
    for (size_t len = 1; len <= most && len <= left; ++len) {
      wchar_t w[4];
      const int n = ::MultiByteToWideChar(from_.codePage, flags, in.data() + pos, static_cast<int>(len), w, 4);
      if (n == 1 && !IsSurrogate(w[0])) {
        c = w[0];
      } else if (n == 2 && w[0] >= 0xD800 && w[0] <= 0xDBFF) {
        c = 0x10000 + ((static_cast<char32_t>(w[0]) - 0xD800) << 10) + (w[1] - 0xDC00);
      } else {
        continue;
      }
      pos += len;
      return Stop::Done;
    }
    return left < most ? Stop::Incomplete : Stop::Invalid;
  }

  // Writes chars_; the number written, fewer at a character the target lacks.
  size_t Write(std::string& out) {
    if (to_.form == Form::CodePage) return WriteCodePage(out);
    for (size_t i = 0; i < chars_.size(); ++i) {
      const char32_t c = chars_[i];
      switch (to_.form) {
        case Form::Utf8:
          text::AppendUtf8(out, c);
          break;
        case Form::Ucs2:
          if (c > 0xFFFF) return i;
          [[fallthrough]];
        case Form::Utf16LE:
        case Form::Utf16BE: {
          std::wstring w;
          AppendUnits(w, c);
          for (wchar_t u : w) {
            const char hi = static_cast<char>(u >> 8), lo = static_cast<char>(u & 0xFF);
            if (to_.form == Form::Utf16BE) out += {hi, lo};
            else out += {lo, hi};
          }
          break;
        }
        case Form::Utf32LE:
        case Form::Utf32BE:
          for (int k = 0; k < 4; ++k) {
            const int shift = to_.form == Form::Utf32BE ? 24 - 8 * k : 8 * k;
            out += static_cast<char>((c >> shift) & 0xFF);
          }
          break;
        case Form::CodePage:
          break;
      }
    }
    return chars_.size();
  }

  // The whole chunk in one call; only when the code page lacks one of its
  // characters is it written again one character at a time to find it.
  size_t WriteCodePage(std::string& out) {
    std::wstring w;
    for (char32_t c : chars_) AppendUnits(w, c);
    if (EncodeUnits(w, out)) return chars_.size();
    for (size_t i = 0; i < chars_.size(); ++i) {
      w.clear();
      AppendUnits(w, chars_[i]);
      if (!EncodeUnits(w, out)) return i;
    }
    return chars_.size();
  }

  // Appends `w` in the target code page; false (nothing appended) when a
  // character has no byte form there. No best-fit look-alikes are used.
  bool EncodeUnits(const std::wstring& w, std::string& out) const {
    if (w.empty()) return true;
    const UINT cp = to_.codePage;
    const bool noDefault = cp == 65000 || cp == 54936;  // these take no default character
    const DWORD flags = TakesNoFlags(cp) || cp == 54936 ? 0 : WC_NO_BEST_FIT_CHARS;
    BOOL usedDefault = FALSE;
    BOOL* used = noDefault ? nullptr : &usedDefault;
    const int size = static_cast<int>(w.size());
    const int n = ::WideCharToMultiByte(cp, flags, w.data(), size, nullptr, 0, nullptr, used);
    if (n <= 0 || usedDefault) return false;
    const size_t old = out.size();
    out.resize(old + static_cast<size_t>(n));
    ::WideCharToMultiByte(cp, flags, w.data(), size, out.data() + old, n, nullptr, nullptr);
    return true;
  }

  Encoding to_;
  Encoding from_;
  bool markPending_ = false;
  std::vector<char32_t> chars_;
  std::vector<size_t> ends_;  // where each character of chars_ ends in the input
};

}  // namespace

std::unique_ptr<ICharsetConverter> OpenCharsetConverter(const std::string& to, const std::string& from) {
  Encoding target, source;
  if (!Resolve(to, target) || !Resolve(from, source)) return nullptr;
  return std::make_unique<CCodePageConverter>(target, source);
}

}  // namespace quorvex
