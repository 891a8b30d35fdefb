#pragma once

#include <array>
#include <cstddef>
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

namespace property_table {

// A hash of `s` with ASCII letters folded; false in `ascii` when `s` holds
// a byte of 0x80 or above (such a name is never hashed, see PropertyIndex).
inline uint32_t FoldedHash(std::string_view s, bool& ascii) {
  uint32_t hash = 2166136261u;
  ascii = true;
  for (char ch : s) {
    const auto c = static_cast<unsigned char>(ch);
    if (c >= 0x80) {
      ascii = false;
      return 0;
    }
    hash = (hash ^ (c >= 'A' && c <= 'Z' ? c + 32u : c)) * 16777619u;
  }
  return hash;
}

inline bool AsciiEqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    const auto x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (x == y) continue;
    const unsigned lower = x | 0x20u;  // equal only as the two cases of one letter
    if (lower != (y | 0x20u) || lower < 'a' || lower > 'z') return false;
  }
  return true;
}

// The entries of one table by folded name, built once: a read by name costs
// a hash of the name and one comparison instead of a comparison per entry.
// ASCII text compares as text::EqualsNoCase does, and a name outside ASCII
// never equals an ASCII entry name; so a table of ASCII names (all of them)
// answers every name from here, and any other table is scanned as before.
template <class Entry, size_t N>
class PropertyIndex {
 public:
  explicit PropertyIndex(const std::array<Entry, N>& table) : table_(&table) {
    slots_.fill(0);
    for (size_t i = 0; i < N; ++i) {
      bool ascii = false;
      const uint32_t hash = FoldedHash(table[i].name, ascii);
      if (!ascii) {
        usable_ = false;
        return;
      }
      size_t at = hash & (kSlots - 1);
      bool known = false;
      for (; slots_[at] != 0; at = (at + 1) & (kSlots - 1))
        if (AsciiEqualsNoCase(table[slots_[at] - 1].name, table[i].name)) known = true;
      if (!known) slots_[at] = static_cast<uint16_t>(i + 1);  // the first entry of a name wins
    }
  }

  bool Covers(const std::array<Entry, N>& table) const { return usable_ && table_ == &table; }

  // The entry named `name`, or nullptr; false in `answered` when the index
  // cannot tell (a name outside ASCII) and the table must be scanned.
  const Entry* Find(std::string_view name, bool& answered) const {
    bool ascii = false;
    const uint32_t hash = FoldedHash(name, ascii);
    answered = ascii;
    if (!ascii) return nullptr;
    for (size_t at = hash & (kSlots - 1); slots_[at] != 0; at = (at + 1) & (kSlots - 1)) {
      const Entry& entry = (*table_)[slots_[at] - 1];
      if (AsciiEqualsNoCase(entry.name, name)) return &entry;
    }
    return nullptr;
  }

 private:
  static constexpr size_t SlotCount() {
    size_t n = 8;
    while (n < 2 * N) n *= 2;
    return n;
  }
  static constexpr size_t kSlots = SlotCount();
  const std::array<Entry, N>* table_;
  std::array<uint16_t, kSlots> slots_{};
  bool usable_ = true;
};

}  // namespace property_table

// The value of the entry named `name` (letter case ignored), or monostate
// when there is none or its getter fails.
template <class T, class Table>
PropertyValue ReadProperty(const Table& table, const T& object, std::string_view name) {
  try {
    if constexpr (std::tuple_size<Table>::value > 0) {
      // Each class reads through one table; the index is made for the first
      // table a class is read through, and any other is scanned.
      using Entry = typename Table::value_type;
      static const property_table::PropertyIndex<Entry, std::tuple_size<Table>::value> index(table);
      if (index.Covers(table)) {
        bool answered = false;
        const Entry* entry = index.Find(name, answered);
        if (answered) return entry ? entry->get(object) : PropertyValue{};
      }
    }
    for (const PropertyEntry<T>& entry : table)
      if (entry.name.size() == name.size() && text::EqualsNoCase(entry.name, name)) return entry.get(object);
  } catch (...) {
  }
  return std::monostate{};
}

}  // namespace quorvex
