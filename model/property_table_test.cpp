/*
 * Exercises property reads by name, by place and as text against small tables whose getters mostly
 * return constants, so the value read tells which entry was picked. ReadProperty asks the hashed
 * index first and scans the entries when it answers kUnknown; a name outside ASCII, in the table
 * or asked for, leads to the scan. TableOf keeps one index per object type and entry count: the
 * Item tables have 6, 2 and 17 entries, so each gets its own, while a second table of equal size
 * would only be scanned.
 */
#include "model/property_table.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

using namespace quorvex;

namespace {

struct Item : CModelObject {
  // A stub: the tests hand Item to ReadProperty together with a table, so no read goes through
  // here.
  PropertyValue GetProperty(std::string_view) const override { return {}; }
  int id = 7;
};

std::string Text(PropertyValue value) { return PropertyText(std::move(value)).value_or("<none>"); }

// "Name" and "NAME" fold to one name, so the index stores only the first. "At@" ends in the byte
// just below 'A': folding must leave 0x40 alone, or it would become 0x60, the "`" of a case below.
const std::array<PropertyEntry<Item>, 6> kItemTable{{
    {"Name", [](const Item&) -> PropertyValue { return std::string("first"); }},
    {"NAME", [](const Item&) -> PropertyValue { return std::string("second"); }},
    {"MemberType", [](const Item& i) -> PropertyValue { return i.id; }},
    {"At@", [](const Item&) -> PropertyValue { return std::string("at"); }},
    {"X_1", [](const Item&) -> PropertyValue { return true; }},
    {"Broken", [](const Item&) -> PropertyValue { throw std::runtime_error("no"); }},
}};

TEST(PropertyTable, ReadsByNameWithLetterCaseIgnored) {
  const Item item;
  struct Case {
    const char* name;
    const char* expected;
  };
  const Case cases[] = {
      {"Name", "first"},    {"name", "first"},  // the first entry of a name wins
      {"nAmE", "first"},    {"membertype", "7"}, {"MEMBERTYPE", "7"}, {"x_1", "True"},           {"At@", "at"},
      {"At`", "<none>"},  // "@" and "`" differ by the case bit but are no letters
      {"Nam", "<none>"},    {"Names", "<none>"}, {"", "<none>"},      {"N\xC3\xA1me", "<none>"},  // a name outside
                                                                                                  // ASCII never equals
                                                                                                  // an ASCII one
      {"Broken", "<none>"},  // a failing getter gives no value
  };
  for (const Case& c : cases) EXPECT_EQ(Text(ReadProperty(kItemTable, item, c.name)), c.expected) << c.name;
}

// A table whose names are not all ASCII is read as text::EqualsNoCase compares.
TEST(PropertyTable, NamesOutsideAsciiCompareFolded) {
  // One name outside ASCII makes the whole index unusable, so even "Kind" is found by the scan.
  // The literal is split before "e" because a hex escape would otherwise take that letter in as
  // another digit.
  static const std::array<PropertyEntry<Item>, 2> table{{
      {"Gr\xC3\xB6\xC3\x9F"
       "e",
       [](const Item&) -> PropertyValue { return std::string("size"); }},
      {"Kind", [](const Item&) -> PropertyValue { return std::string("kind"); }},
  }};
  const Item item;
  // The scan compares sizes before text, so this match needs both spellings to have the same byte
  // count: C3 B6 and C3 96 are two bytes each.
  EXPECT_EQ(Text(ReadProperty(table, item,
                              "GR\xC3\x96\xC3\x9F"
                              "E")),
            "size");
  EXPECT_EQ(Text(ReadProperty(table, item, "KIND")), "kind");
  EXPECT_EQ(Text(ReadProperty(table, item, "Kin")), "<none>");
}

// Names are compared a word at a time: a change of any one byte, at any
// length, is told apart, and letter case alone is not.
constexpr size_t kLongest = 17;

std::string Letters(size_t length) {
  std::string name;
  for (size_t i = 0; i < length; ++i) name += static_cast<char>('a' + i);
  return name;
}

template <size_t... I>
std::array<PropertyEntry<Item>, sizeof...(I)> LengthTable(std::index_sequence<I...>) {
  static const std::string names[] = {Letters(I + 1)...};
  return {{{names[I], [](const Item&) -> PropertyValue { return static_cast<int32_t>(I + 1); }}...}};
}

TEST(PropertyTable, EveryByteOfANameCounts) {
  static const auto table = LengthTable(std::make_index_sequence<kLongest>());
  const Item item;
  // The lengths reach each way a name is cut into words: 1 to 3 bytes packed singly, 4 to 7 as two
  // overlapping halves, 8 and up as whole words. Length 17 is read at offsets 0, 8 and 9.
  for (size_t length = 1; length <= kLongest; ++length) {
    std::string upper = Letters(length);
    for (char& c : upper) c = static_cast<char>(c - 32);
    EXPECT_EQ(Text(ReadProperty(table, item, upper)), std::to_string(length)) << upper;
    for (size_t i = 0; i < length; ++i) {
      std::string changed = Letters(length);
      // '_' is no letter and occurs in no entry name, so folding cannot hide the change.
      changed[i] = '_';
      EXPECT_EQ(Text(ReadProperty(table, item, changed)), "<none>") << changed;
    }
  }
}

// A table found by place gives what a read by name gives; a table with a
// name outside ASCII leaves every name to be read by name.
struct Thing : CModelObject {
  PropertyValue GetProperty(std::string_view name) const override { return ReadProperty(kThings, *this, name); }
  static const std::array<PropertyEntry<Thing>, 4> kThings;
};
const std::array<PropertyEntry<Thing>, 4> Thing::kThings{{
    {"Name", [](const Thing&) -> PropertyValue { return std::string("first"); }},
    {"NAME", [](const Thing&) -> PropertyValue { return std::string("second"); }},
    {"Count", [](const Thing&) -> PropertyValue { return int32_t{3}; }},
    {"Broken", [](const Thing&) -> PropertyValue { throw std::runtime_error("no"); }},
}};

TEST(PropertyTable, PlacesReadWhatNamesRead) {
  const Thing thing;
  // The same static table that ReadProperty uses inside GetProperty, so both reads below share one
  // index.
  const PropertyTable* table = TableOf(Thing::kThings);
  ASSERT_NE(table, nullptr);
  // KeptPlace takes 0 in the upper half of `found` as "not looked up yet"; a table with Id 0 would
  // match that and be read at place 0 unasked.
  EXPECT_NE(table->Id(), 0u);
  // "NAME" gives place 0, the first entry, not its own place 1. "Broken" has a place too: its
  // getter throws only in Read, which turns that into no value.
  for (const char* name : {"name", "NAME", "count", "Broken"}) {
    const int32_t place = table->Find(name);
    ASSERT_GE(place, 0) << name;
    EXPECT_EQ(Text(table->Read(thing, place)), Text(thing.GetProperty(name))) << name;
  }
  EXPECT_EQ(table->Find("Nam"), PropertyTable::kNone);
  EXPECT_EQ(table->Find("N\xC3\xA1me"), PropertyTable::kUnknown);  // left to the read by name

  static const std::array<PropertyEntry<Thing>, 2> wide{{
      {"Gr\xC3\xB6\xC3\x9F" "e", [](const Thing&) -> PropertyValue { return std::string("size"); }},
      {"Kind", [](const Thing&) -> PropertyValue { return std::string("kind"); }},
  }};
  // Keeps a reference to `wide`, which must outlive it.
  const TypedPropertyTable<Thing, 2> folded(wide);
  EXPECT_EQ(folded.Find("Kind"), PropertyTable::kUnknown);
  // KeptPlace tells tables apart by Id alone; with a shared Id, a place found in one would be used
  // in the other.
  EXPECT_NE(folded.Id(), table->Id());
}

// A read as text gives what PropertyText gives; a kept text is a view of
// the object's own, every other text lies in the scratch.
struct Kept : CModelObject {
  PropertyValue GetProperty(std::string_view name) const override { return ReadProperty(kKept, *this, name); }
  // Returns a reference, as KeptText's template parameter demands; a getter returning by value
  // would not compile there.
  const std::string& Label() const { return label; }
  std::string label = "a label longer than any short string";
  static const std::array<PropertyEntry<Kept>, 6> kKept;
};
// Only "Label" has a `text` function; ReadText calls `get` for the others and converts the result.
const std::array<PropertyEntry<Kept>, 6> Kept::kKept{{
    KeptText<Kept, &Kept::Label>("Label"),
    {"Count", [](const Kept&) -> PropertyValue { return int32_t{-42}; }},
    {"Flag", [](const Kept&) -> PropertyValue { return false; }},
    {"Items", [](const Kept&) -> PropertyValue { return PropertyObject{std::make_shared<int>(1)}; }},
    {"Nothing", [](const Kept&) -> PropertyValue { return std::monostate{}; }},
    {"Broken", [](const Kept&) -> PropertyValue { throw std::runtime_error("no"); }},
}};

TEST(PropertyTable, TextReadsViewKeptTextsAndConvertTheRest) {
  const Kept kept;
  const PropertyTable* table = TableOf(Kept::kKept);
  ASSERT_NE(table, nullptr);
  std::string scratch;
  const PropertyTextRead label = table->ReadText(kept, table->Find("label"), scratch);
  EXPECT_EQ(label.kind, PropertyTextRead::Text);
  EXPECT_EQ(label.text.data(), kept.label.data());  // not copied
  EXPECT_TRUE(scratch.empty());

  struct Case {
    const char* name;
    PropertyTextRead::Kind kind;
    const char* text;
  };
  // NoText means a value without a text form, NoValue no value at all; a throwing getter counts as
  // the latter.
  const Case cases[] = {
      {"Count", PropertyTextRead::Text, "-42"},     {"Flag", PropertyTextRead::Text, "False"},
      {"Items", PropertyTextRead::NoText, ""},      {"Nothing", PropertyTextRead::NoValue, ""},
      {"Broken", PropertyTextRead::NoValue, ""},
  };
  for (const Case& c : cases) {
    // `scratch` is reused, so `read.text` must be checked before the next ReadText overwrites what
    // it views.
    const PropertyTextRead read = table->ReadText(kept, table->Find(c.name), scratch);
    EXPECT_EQ(read.kind, c.kind) << c.name;
    EXPECT_EQ(read.text, c.text) << c.name;
    EXPECT_EQ(PropertyText(kept.GetProperty(c.name)).value_or(""), c.text) << c.name;
  }
}

}  // namespace
