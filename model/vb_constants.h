#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace quorvex {

// The value of one of VB's own numeric constants that enumerations build on
// (vbObjectError, colours, VbVarType, VbMsgBoxStyle, key codes, ...),
// letter case ignored; nullopt for any other name.
std::optional<int32_t> VbConstant(std::string_view name);

}  // namespace quorvex
