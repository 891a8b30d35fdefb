/*
 * Checks that the slot table finds each number again among heavy collisions, both when it grows
 * step by step and when it is reserved up front.
 */
#include "writer/slot_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace quorvex;

namespace {

// Keys that share few hashes, so that the table probes past each other's
// slots, across several growths and after a reserve.
TEST(SlotTable, FindsEveryNumberAddedAcrossGrowthAndCollisions) {
  std::vector<std::string> keys;
  for (int i = 0; i < 5000; ++i) keys.push_back("key" + std::to_string(i));
  // 5000 keys share 97 hashes, about 51 each, so finding one depends on comparing keys.
  auto hashOf = [&](uint32_t n) { return std::hash<std::string>{}(keys[n]) % 97; };
  for (const bool reserved : {false, true}) {
    CSlotTable table;
    // Reserves 5000 + 1666 + 1 = 6667 slots, just enough to stay within three quarters full.
    if (reserved) table.Reserve(keys.size(), hashOf);
    EXPECT_EQ(table.Find(hashOf(0), [](uint32_t) { return true; }), CSlotTable::kNone);
    for (uint32_t n = 0; n < keys.size(); ++n) table.Add(hashOf(n), n, hashOf);
    for (uint32_t n = 0; n < keys.size(); ++n)
      ASSERT_EQ(table.Find(hashOf(n), [&](uint32_t other) { return keys[other] == keys[n]; }), n) << n;
    const std::string absent = "key5000";
    EXPECT_EQ(table.Find(std::hash<std::string>{}(absent) % 97, [&](uint32_t n) { return keys[n] == absent; }),
              CSlotTable::kNone);
    table.Clear();
    // A predicate that accepts everything shows that no slot is left occupied.
    EXPECT_EQ(table.Find(hashOf(1), [](uint32_t) { return true; }), CSlotTable::kNone);
  }
}

}  // namespace
