/*
 * Turns property values into text and numbers the property tables. ReadText reads by place and
 * GetPropertyText by name, and both conversions end in TextOf. Its result may view the caller's
 * scratch string, so that string must outlive the view and stay unchanged.
 */
#include "model/model_object.h"

#include <atomic>
#include <charconv>
#include <type_traits>

namespace quorvex {

PropertyTable::PropertyTable() {
  // Shared by all tables and atomic, so tables built on different threads get different numbers;
  // the first gets 1.
  static std::atomic<uint32_t> last{0};
  id_ = ++last;
}

PropertyTextRead TextOf(PropertyValue value, std::string& scratch) {
  return std::visit(
      [&scratch](auto& v) -> PropertyTextRead {
        using V = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<V, std::string>) {
          scratch = std::move(v);
          return {PropertyTextRead::Text, scratch};
        } else if constexpr (std::is_same_v<V, int32_t>) {
          // The longest value, "-2147483648", takes 11 characters, so to_chars cannot run out of
          // room.
          char digits[16];
          const auto end = std::to_chars(digits, digits + sizeof digits, v).ptr;
          scratch.assign(digits, end);
          return {PropertyTextRead::Text, scratch};
        } else if constexpr (std::is_same_v<V, bool>) {
          // Literals outlive the call, so scratch is left alone.
          return {PropertyTextRead::Text, v ? "True" : "False"};
        } else if constexpr (std::is_same_v<V, PropertyObject>) {
          return {PropertyTextRead::NoText, {}};
        } else {
          return {PropertyTextRead::NoValue, {}};
        }
      },
      value);
}

std::optional<std::string> PropertyText(PropertyValue value) {
  std::string scratch;
  const PropertyTextRead read = TextOf(std::move(value), scratch);
  if (read.kind != PropertyTextRead::Text) return std::nullopt;
  // A text is in `scratch` unless it is a constant ("True", "False").
  if (read.text.data() == scratch.data()) return scratch;  // moved out
  return std::string(read.text);
}

PropertyTextRead PropertyTable::ReadText(const CModelObject& object, int32_t place, std::string& scratch) const {
  try {
    return TextOf(Read(object, place), scratch);
  } catch (...) {
    // The default kind is NoValue, so a read that throws looks like a missing property.
    return {};
  }
}

std::optional<std::string> CModelObject::GetPropertyText(std::string_view name) const {
  try {
    return PropertyText(GetProperty(name));
  } catch (...) {
    return std::nullopt;
  }
}

}  // namespace quorvex
