#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "components/text.h"
#include "model/model_object.h"

namespace quorvex {

// One model class's public properties by name. Each class keeps one small
// static table of these; a read by name goes through ReadProperty.
template <class T>
struct PropertyEntry {
  std::string_view name;
  PropertyValue (*get)(const T&);
};

// Wraps a collection (or any object) as a property value without a text form.
template <class P>
PropertyValue ObjectValue(const std::shared_ptr<P>& object) {
  return PropertyObject{std::static_pointer_cast<const void>(std::shared_ptr<const P>(object))};
}

// The value of the entry named `name` (letter case ignored), or monostate
// when there is none or its getter fails.
template <class T, class Table>
PropertyValue ReadProperty(const Table& table, const T& object, std::string_view name) {
  try {
    for (const PropertyEntry<T>& entry : table)
      if (entry.name.size() == name.size() && text::EqualsNoCase(entry.name, name)) return entry.get(object);
  } catch (...) {
  }
  return std::monostate{};
}

}  // namespace quorvex
