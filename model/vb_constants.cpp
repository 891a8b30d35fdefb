/*
 * Finds a VB constant by a linear scan of a small fixed table, ignoring letter case.
 */
#include "model/vb_constants.h"

#include <array>
#include <utility>

#include "components/text.h"

namespace quorvex {

std::optional<int32_t> VbConstant(std::string_view name) {
  // Colours keep red in the low byte and blue in the third, so vbYellow, red plus green, is
  // 0x00FFFF.
  static constexpr std::array<std::pair<std::string_view, int32_t>, 13> kConstants = {{
      {"vbObjectError", -2147221504},
      {"vbBlack", 0x000000},
      {"vbRed", 0x0000FF},
      {"vbGreen", 0x00FF00},
      {"vbYellow", 0x00FFFF},
      {"vbBlue", 0xFF0000},
      {"vbMagenta", 0xFF00FF},
      {"vbCyan", 0xFFFF00},
      {"vbWhite", 0xFFFFFF},
      {"vbTrue", -1},
      {"vbFalse", 0},
      {"vbUseDefault", -2},
      {"vbNull", 1},
  }};
  for (const auto& [known, value] : kConstants)
    if (text::EqualsNoCase(known, name)) return value;
  return std::nullopt;
}

}  // namespace quorvex
