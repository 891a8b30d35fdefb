#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace quorvex {

// Converts text from one encoding into another, each named as iconv names
// it ("UTF-8", "WINDOWS-1252", "UTF-16LE", "ISO-8859-15", "CP850"). POSIX
// systems convert through iconv, Windows through its code-page functions;
// both give the same bytes for the same names.
class ICharsetConverter {
 public:
  virtual ~ICharsetConverter() = default;

  // How a conversion ended.
  enum class Stop {
    Done,        // all of the input was converted
    Invalid,     // at bytes that are no valid input, or a character the target lacks
    Incomplete,  // at a sequence the input ends inside of
  };

  // Appends the conversion of `in` to `out` and advances `in` past what was
  // converted, up to where it stopped.
  virtual Stop Convert(std::string_view& in, std::string& out) = 0;
  // Back to the initial state, as after opening (a byte-order mark the
  // target writes first is written again).
  virtual void Reset() = 0;
};

// A converter from `from` into `to`; null when this system knows no such
// conversion. Characters a code page lacks are never mapped to look-alikes.
std::unique_ptr<ICharsetConverter> OpenCharsetConverter(const std::string& to, const std::string& from);

}  // namespace quorvex
