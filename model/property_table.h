#pragma once

#include <algorithm>
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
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
  // The text get gives, without a copy: a view of what the object keeps,
  // or of `scratch` where it was made; nullptr: read through get.
  std::string_view (*text)(const T&, std::string& scratch) = nullptr;
};

// The entry of a text the object keeps and gives by reference: read as a
// copy, or viewed where it lies.
template <class T, const std::string& (T::*Get)() const>
constexpr PropertyEntry<T> KeptText(std::string_view name) {
  return {name, [](const T& object) -> PropertyValue { return (object.*Get)(); },
          [](const T& object, std::string&) -> std::string_view { return (object.*Get)(); }};
}

// Wraps a collection (or any object) as a property value without a text form.
template <class P>
PropertyValue ObjectValue(const std::shared_ptr<P>& object) {
  return PropertyObject{std::static_pointer_cast<const void>(std::shared_ptr<const P>(object))};
}

namespace property_table {

constexpr uint64_t kOnes = 0x0101010101010101ull;
constexpr uint64_t kHighBits = kOnes * 0x80;

inline uint64_t Load(const char* p, size_t n) {
  uint64_t w = 0;
  std::memcpy(&w, p, n);
  return w;
}

// A text of n bytes is read as words that together hold each of its bytes:
// eight at a time, the last word overlapping the one before it, a shorter
// text in overlapping pieces. Texts of one length give the same words
// exactly when they hold the same bytes. EachWordAt calls f with the offset
// of each word (false from f stops it); WordAt reads the word there.
template <class F>
inline bool EachWordAt(size_t n, F&& f) {
  if (n < 8) return n == 0 || f(size_t{0});
  for (size_t at = 0; at + 8 < n; at += 8)
    if (!f(at)) return false;
  return f(n - 8);
}

inline uint64_t WordAt(const char* p, size_t n, size_t at) {
  if (n >= 8) return Load(p + at, 8);
  if (n >= 4) return Load(p, 4) | Load(p + n - 4, 4) << 32;
  return static_cast<uint64_t>(static_cast<unsigned char>(p[0])) |
         static_cast<uint64_t>(static_cast<unsigned char>(p[n / 2])) << 8 |
         static_cast<uint64_t>(static_cast<unsigned char>(p[n - 1])) << 16;
}

// The bytes of a word of ASCII text with the capitals A-Z made small.
inline uint64_t FoldWord(uint64_t w) {
  const uint64_t fromA = w + kOnes * (0x80 - 'A');      // top bit: the byte is 'A' or above
  const uint64_t pastZ = w + kOnes * (0x80 - 'Z' - 1);  // top bit: the byte is above 'Z'
  return w | ((fromA & ~pastZ & kHighBits) >> 2);
}

// A hash of `s` with ASCII letters folded; false in `ascii` when `s` holds
// a byte of 0x80 or above (such a name is never hashed, see PropertyIndex).
// A word at a time: every read of a property by name hashes its name.
inline uint32_t FoldedHash(std::string_view s, bool& ascii) {
  uint64_t hash = s.size();
  uint64_t bytes = 0;
  EachWordAt(s.size(), [&](size_t at) {
    const uint64_t w = WordAt(s.data(), s.size(), at);
    bytes |= w;
    hash = (hash ^ FoldWord(w)) * 0x9E3779B97F4A7C15ull;
    return true;
  });
  ascii = (bytes & kHighBits) == 0;
  return ascii ? static_cast<uint32_t>(hash >> 32) : 0;
}

// For two ASCII texts: equal with letter case ignored.
inline bool AsciiEqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  return EachWordAt(a.size(), [&](size_t at) {
    return FoldWord(WordAt(a.data(), a.size(), at)) == FoldWord(WordAt(b.data(), b.size(), at));
  });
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
    for (size_t i = 0; i < N; ++i) {
      bool ascii = false;
      const uint32_t hash = FoldedHash(table[i].name, ascii);
      if (!ascii) {
        usable_ = false;
        return;
      }
      size_t at = hash & (kSlots - 1);
      bool known = false;
      for (; slots_[at].entry != 0; at = (at + 1) & (kSlots - 1))
        if (AsciiEqualsNoCase(table[slots_[at].entry - 1].name, table[i].name)) known = true;
      if (!known) slots_[at] = Slot{hash, static_cast<uint16_t>(i + 1)};  // the first entry of a name wins
    }
  }

  // False for a table with a name outside ASCII: it is scanned instead.
  bool Usable() const { return usable_; }

  // The entry named `name`, or nullptr; false in `answered` when the index
  // cannot tell (a name outside ASCII) and the table must be scanned.
  const Entry* Find(std::string_view name, bool& answered) const {
    bool ascii = false;
    const uint32_t hash = FoldedHash(name, ascii);
    answered = ascii;
    if (!ascii) return nullptr;
    // The whole hash is compared first: most names read are some other
    // table's, and then no text is compared at all.
    for (size_t at = hash & (kSlots - 1); slots_[at].entry != 0; at = (at + 1) & (kSlots - 1)) {
      if (slots_[at].hash != hash) continue;
      const Entry& entry = (*table_)[slots_[at].entry - 1];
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
  struct Slot {
    uint32_t hash = 0;
    uint16_t entry = 0;  // 1-based; 0: free
  };
  std::array<Slot, kSlots> slots_{};
  bool usable_ = true;
};

}  // namespace property_table

// One class's table as a PropertyTable: Find answers through the hashed
// index when every name is ASCII, and kUnknown otherwise.
template <class T, size_t N>
class TypedPropertyTable final : public PropertyTable {
 public:
  explicit TypedPropertyTable(const std::array<PropertyEntry<T>, N>& entries) : entries_(entries), index_(entries) {}

  bool Covers(const std::array<PropertyEntry<T>, N>& entries) const { return &entries == &entries_; }

  int32_t Find(std::string_view name) const override {
    if (!index_.Usable()) return kUnknown;
    bool answered = false;
    const PropertyEntry<T>* entry = index_.Find(name, answered);
    if (!answered) return kUnknown;
    return entry ? static_cast<int32_t>(entry - entries_.data()) : kNone;
  }

  PropertyValue Read(const CModelObject& object, int32_t place) const override {
    try {
      return entries_[static_cast<size_t>(place)].get(static_cast<const T&>(object));
    } catch (...) {
      return std::monostate{};
    }
  }

  PropertyTextRead ReadText(const CModelObject& object, int32_t place, std::string& scratch) const override {
    try {
      const PropertyEntry<T>& entry = entries_[static_cast<size_t>(place)];
      const T& typed = static_cast<const T&>(object);
      if (entry.text) return {PropertyTextRead::Text, entry.text(typed, scratch)};
      return TextOf(entry.get(typed), scratch);
    } catch (...) {
      return {};
    }
  }

 private:
  const std::array<PropertyEntry<T>, N>& entries_;
  property_table::PropertyIndex<PropertyEntry<T>, N> index_;
};

// The table of a class that reads all its properties through `entries`
// (ReadProperty below), made once; nullptr for a second table of one class.
template <class T, size_t N>
const TypedPropertyTable<T, N>* TableOf(const std::array<PropertyEntry<T>, N>& entries) {
  static const TypedPropertyTable<T, N> table(entries);
  return table.Covers(entries) ? &table : nullptr;
}

// The value of the entry named `name` (letter case ignored), or monostate
// when there is none or its getter fails.
template <class T, class Table>
PropertyValue ReadProperty(const Table& table, const T& object, std::string_view name) {
  try {
    if constexpr (std::tuple_size<Table>::value > 0) {
      // Each class reads through one table, found by its index (TableOf);
      // any other table, and a name the index cannot tell, is scanned.
      if (const auto* index = TableOf(table)) {  // a final class: its calls are direct
        const int32_t place = index->Find(name);
        if (place >= 0) return index->Read(object, place);
        if (place == PropertyTable::kNone) return std::monostate{};
      }
    }
    for (const PropertyEntry<T>& entry : table)
      if (entry.name.size() == name.size() && text::EqualsNoCase(entry.name, name)) return entry.get(object);
  } catch (...) {
  }
  return std::monostate{};
}

// The place of `name` in `table`, looked up once per table: `found` keeps
// the Id of the table it was last found in (upper half) and the place
// (lower half); 0 before the first. Threads may share one `found`: each
// writes what any other would for the same table.
inline int32_t KeptPlace(const PropertyTable& table, std::string_view name, std::atomic<uint64_t>& found) {
  const uint64_t known = found.load(std::memory_order_relaxed);
  if (known >> 32 == table.Id()) return static_cast<int32_t>(static_cast<uint32_t>(known));
  const int32_t place = table.Find(name);
  found.store(uint64_t{table.Id()} << 32 | static_cast<uint32_t>(place), std::memory_order_relaxed);
  return place;
}

// Property `name` of `obj` as its GetProperty reads it, through the place
// kept in `found` when the object has a table.
inline PropertyValue ReadKept(const CModelObject& obj, std::string_view name, std::atomic<uint64_t>& found) {
  const PropertyTable* table = obj.Properties();
  if (table == nullptr) return obj.GetProperty(name);
  const int32_t place = KeptPlace(*table, name, found);
  if (place == PropertyTable::kNone) return std::monostate{};
  if (place < 0) return obj.GetProperty(name);
  return table->Read(obj, place);
}

// The same read as text (see PropertyTable::ReadText).
inline PropertyTextRead ReadKeptText(const CModelObject& obj, std::string_view name, std::atomic<uint64_t>& found,
                                     std::string& scratch) {
  const PropertyTable* table = obj.Properties();
  if (table == nullptr) return TextOf(obj.GetProperty(name), scratch);
  const int32_t place = KeptPlace(*table, name, found);
  if (place == PropertyTable::kNone) return {};
  if (place < 0) return TextOf(obj.GetProperty(name), scratch);
  return table->ReadText(obj, place, scratch);
}

// A property name the code itself reads by, with its kept place.
struct KeptName {
  std::string_view name;
  mutable std::atomic<uint64_t> found{0};
};

}  // namespace quorvex
