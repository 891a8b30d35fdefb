#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include <quorvex/components/export.h>

namespace quorvex {

// What reading a property by name gives: nothing (no such property), text, a
// whole number, a Boolean, or an object (a collection), which has no text form.
struct PropertyObject {
  std::shared_ptr<const void> object;
};
using PropertyValue = std::variant<std::monostate, std::string, int32_t, bool, PropertyObject>;

// The text form of a value: text unchanged, numbers in decimal, Booleans as
// "True"/"False"; nullopt for no value and for objects.
QUORVEX_EXPORT std::optional<std::string> PropertyText(PropertyValue value);

// Base of every model object: a read of any public property by its name,
// letter case ignored. Templates reach the model through this alone.
class QUORVEX_EXPORT CModelObject {
 public:
  virtual ~CModelObject() = default;

  // The property `name` (letter case ignored), or monostate when the object
  // has no public property of that name. Never throws.
  virtual PropertyValue GetProperty(std::string_view name) const = 0;

  // PropertyText(GetProperty(name)).
  std::optional<std::string> GetPropertyText(std::string_view name) const;
};

}  // namespace quorvex
