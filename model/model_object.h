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

// A property read as text, as PropertyText gives it: `text` when `kind` is
// Text. NoValue (no such property, or no value) and NoText (an object, which
// has no text form) are told apart: a read that falls back to another table
// does so only for the first.
struct PropertyTextRead {
  enum Kind : uint8_t { NoValue, Text, NoText } kind = NoValue;
  std::string_view text;
};

// The text of `value`, kept in `scratch` when it has one.
QUORVEX_EXPORT PropertyTextRead TextOf(PropertyValue value, std::string& scratch);

class CModelObject;

// The property table of one class of objects, seen without the class: a
// name is found once, and its value then read by its place for every object
// of the class, without hashing the name again.
class QUORVEX_EXPORT PropertyTable {
 public:
  static constexpr int32_t kNone = -1;     // the class has no property of that name
  static constexpr int32_t kUnknown = -2;  // the table cannot tell: read by name

  PropertyTable();
  virtual ~PropertyTable() = default;
  PropertyTable(const PropertyTable&) = delete;
  PropertyTable& operator=(const PropertyTable&) = delete;

  // The place of property `name` (letter case ignored), kNone or kUnknown.
  virtual int32_t Find(std::string_view name) const = 0;
  // What GetProperty gives for the property at `place` of `object`, which
  // is one of the objects this table is theirs. Never throws.
  virtual PropertyValue Read(const CModelObject& object, int32_t place) const = 0;
  // TextOf(Read(object, place), scratch), or a text that lies in `object`
  // itself, valid while it lives and is not changed: a reader that only
  // looks at the text is spared a copy. Never throws.
  virtual PropertyTextRead ReadText(const CModelObject& object, int32_t place, std::string& scratch) const;
  // Tells the tables apart; never 0.
  uint32_t Id() const { return id_; }

 private:
  uint32_t id_;
};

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

  // The table GetProperty reads through, for readers that find a name once
  // and read it from many objects; nullptr: read by name only. A class that
  // overrides GetProperty gives its own table here, or nullptr.
  virtual const PropertyTable* Properties() const { return nullptr; }
};

}  // namespace quorvex
