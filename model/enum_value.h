#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

namespace quorvex {

// Works out the value of an enumeration constant from the text written after
// its "=", the way VB does when it compiles the enumeration.
//
// Accepted: decimal literals (optionally with a fraction, an exponent and the
// suffixes % & ! # @), &H hex and &O octal literals typed as VB types them
// (up to &HFFFF without "&" is a 16-bit Integer, so &H8000 is -32768; with
// "&" or above &HFFFF a 32-bit Long, so &HFFFFFFFF is -1), True and False,
// names of earlier constants and others (looked up through `lookup`, square
// brackets removed; "Enum.Constant" passed whole), parentheses, unary - + Not and the binary operators
// ^ * / \ Mod + - = <> < > <= >= And Or Xor with VB's precedence (a
// comparison gives True, -1, or False, 0). ^ and / give a Double;
// a Double meets And, Or, Xor, Not, \ and Mod, and the final result, rounded
// to the nearest whole number, halves to even.
namespace enum_value {

// The value of an earlier constant of the same enumeration, given its name
// without brackets; nullopt when no such constant is known.
using NameLookup = std::function<std::optional<int32_t>(std::string_view name)>;

// Deepest nesting that is worked out, counted in levels: each pair of
// parentheses costs three, each unary operator (- + Not) one, and the
// outermost expression two, so 66 nested parentheses are worked out and 67
// are not. Deeper text cannot be worked out (keeps hostile input off the
// stack).
inline constexpr int kMaxDepth = 200;

// The value of `text`, or nullopt when it cannot be worked out: a syntax VB
// would refuse or that is not supported here (a function call, a name from
// elsewhere), a division by zero, or a value outside 32 bits.
std::optional<int32_t> Evaluate(std::string_view text, const NameLookup& lookup);

// The name and the value text of a constant line: the text before and after
// its first "=", each trimmed; no value text without "=".
struct ConstantParts {
  std::string_view name;
  std::string_view value_text;
  bool has_value = false;
};
ConstantParts SplitConstant(std::string_view line);

// One constant line of an enumeration, numbered as VB numbers it.
struct NumberedConstant {
  ConstantParts parts;
  int32_t value = 0;
  // False when the value text cannot be worked out (the value is then 0),
  // and for a constant without one that follows such a constant.
  bool known = true;
};

// Numbers the item lines of one enumeration as VB does: a constant without a
// value takes the counter, and after every constant the counter is its value
// + 1. A name in a value text is looked up among the earlier constants
// (letter case and brackets ignored), then through `outer`.
std::vector<NumberedConstant> NumberConstants(const std::vector<std::string_view>& lines, const NameLookup& outer);

}  // namespace enum_value

}  // namespace quorvex
