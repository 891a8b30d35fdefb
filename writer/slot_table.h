#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace quorvex {

// A hash table of 32-bit numbers (the places of items in the caller's own
// list), open addressed: four bytes a slot, no node per item. The caller
// keeps the keys; it gives the hash of a key and says which number holds
// it. Numbers are never removed, only all at once.
class CSlotTable {
 public:
  static constexpr uint32_t kNone = UINT32_MAX;

  // The number whose key `matches` (called with a number) says it holds,
  // among those added with `hash`; kNone when none does.
  template <class Matches>
  uint32_t Find(size_t hash, Matches matches) const {
    if (slots_.empty()) return kNone;
    const size_t mask = slots_.size() - 1;
    for (size_t at = Start(hash, mask);; at = (at + 1) & mask) {
      const uint32_t slot = slots_[at];
      if (slot == 0) return kNone;
      if (matches(slot - 1)) return slot - 1;
    }
  }

  // Adds `number` under `hash`, with no check that its key is new. When
  // the table grows, `hashOf` (called with a number) gives each number's
  // hash again.
  template <class HashOf>
  void Add(size_t hash, uint32_t number, HashOf hashOf) {
    if ((count_ + 1) * 4 > slots_.size() * 3) Grow(count_ + 1, hashOf);
    Place(hash, number);
    ++count_;
  }

  // Room for `count` numbers, so that adding them never grows the table.
  template <class HashOf>
  void Reserve(size_t count, HashOf hashOf) {
    if (count * 4 > slots_.size() * 3) Grow(count, hashOf);
  }

  void Clear() {
    std::vector<uint32_t>().swap(slots_);
    count_ = 0;
  }

 private:
  // A multiplicative mix, so that hashes that differ in high bits only
  // still spread over the slots.
  static size_t Start(size_t hash, size_t mask) {
    return static_cast<size_t>((static_cast<uint64_t>(hash) * 0x9E3779B97F4A7C15ull) >> 32) & mask;
  }

  void Place(size_t hash, uint32_t number) {
    const size_t mask = slots_.size() - 1;
    size_t at = Start(hash, mask);
    while (slots_[at] != 0) at = (at + 1) & mask;
    slots_[at] = number + 1;
  }

  template <class HashOf>
  void Grow(size_t count, HashOf hashOf) {
    size_t size = 16;
    while (count * 4 > size * 3) size *= 2;
    std::vector<uint32_t> old(size, 0);
    old.swap(slots_);
    for (uint32_t slot : old)
      if (slot != 0) Place(hashOf(slot - 1), slot - 1);
  }

  std::vector<uint32_t> slots_;  // a number + 1; 0 is a free slot
  size_t count_ = 0;
};

}  // namespace quorvex
