// Fuzzes the enumeration value evaluator with arbitrary value texts.
//
// Besides "no crash, no hang", it checks what any evaluator must keep: a
// value it works out is worked out again from its decimal form, and again
// when the text is put in parentheses or surrounded by blanks.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "components/text.h"
#include "fuzz/fuzz_support.h"
#include "model/enum_value.h"

using namespace quorvex;

namespace {

using fuzz::Require;

// Earlier constants of the enumeration under test, letter case ignored.
std::optional<int32_t> Earlier(std::string_view name) {
  struct Known {
    std::string_view name;
    int32_t value;
  };
  static constexpr Known known[] = {
      {"A", 1}, {"B", -1}, {"_First", 0}, {"Big", INT32_MAX}, {"Small", INT32_MIN}, {"fRead", 1}, {"fWrite", 2},
  };
  for (const Known& k : known)
    if (text::EqualsNoCase(k.name, name)) return k.value;
  return std::nullopt;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::optional<int32_t> value = enum_value::Evaluate(input, Earlier);
  if (!value) return 0;

  Require(enum_value::Evaluate(std::to_string(*value), Earlier) == value);
  Require(enum_value::Evaluate(" " + std::string(input) + " ", Earlier) == value);
  const std::optional<int32_t> grouped = enum_value::Evaluate("(" + std::string(input) + ")", Earlier);
  Require(!grouped || grouped == value);  // one level deeper may pass the nesting limit
  return 0;
}
