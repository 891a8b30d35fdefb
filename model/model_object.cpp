#include "model/model_object.h"

#include <atomic>
#include <type_traits>

namespace quorvex {

PropertyTable::PropertyTable() {
  static std::atomic<uint32_t> last{0};
  id_ = ++last;
}

std::optional<std::string> PropertyText(PropertyValue value) {
  return std::visit(
      [](auto& v) -> std::optional<std::string> {
        using V = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<V, std::string>)
          return std::move(v);
        else if constexpr (std::is_same_v<V, int32_t>)
          return std::to_string(v);
        else if constexpr (std::is_same_v<V, bool>)
          return std::string(v ? "True" : "False");
        else
          return std::nullopt;
      },
      value);
}

std::optional<std::string> CModelObject::GetPropertyText(std::string_view name) const {
  try {
    return PropertyText(GetProperty(name));
  } catch (...) {
    return std::nullopt;
  }
}

}  // namespace quorvex
