#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace quorvex {

// A hash table of 32-bit numbers (the places of items in the caller's own
// list), open addressed: four bytes a slot, no node per item. The caller
// keeps the keys; it gives the hash of a key and says which number holds
// it. Numbers are never removed, only all at once. The table is of any
// size, not a power of two, so that one reserved for a known count holds
// it at three quarters full instead of between three eighths and that.
class CSlotTable {
 public:
  static constexpr uint32_t kNone = UINT32_MAX;

  // The number whose key `matches` (called with a number) says it holds,
  // among those added with `hash`; kNone when none does.
  template <class Matches>
  uint32_t Find(size_t hash, Matches matches) const {
    if (slots_.empty()) return kNone;
    for (size_t at = Start(hash);; at = Next(at)) {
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
    if (count * 4 > slots_.size() * 3) Resize(SizeFor(count), hashOf);
  }

  void Clear() {
    std::vector<uint32_t>().swap(slots_);
    count_ = 0;
  }

 private:
  // A multiplicative mix, so that hashes that differ in high bits only
  // still spread over the slots, scaled to the table's size.
  size_t Start(size_t hash) const {
    const auto mixed = static_cast<uint32_t>((static_cast<uint64_t>(hash) * 0x9E3779B97F4A7C15ull) >> 32);
    return static_cast<size_t>((uint64_t{mixed} * slots_.size()) >> 32);
  }
  size_t Next(size_t at) const { return at + 1 == slots_.size() ? 0 : at + 1; }

  // The fewest slots that hold `count` numbers at most three quarters full.
  static size_t SizeFor(size_t count) { return std::max<size_t>(16, count + count / 3 + 1); }

  void Place(size_t hash, uint32_t number) {
    size_t at = Start(hash);
    while (slots_[at] != 0) at = Next(at);
    slots_[at] = number + 1;
  }

  // Growing while numbers are added doubles the room, so that adding n
  // numbers moves each a few times at most.
  template <class HashOf>
  void Grow(size_t count, HashOf hashOf) {
    Resize(std::max(SizeFor(count), slots_.size() * 2), hashOf);
  }

  template <class HashOf>
  void Resize(size_t size, HashOf hashOf) {
    std::vector<uint32_t> old(size, 0);
    old.swap(slots_);
    for (uint32_t slot : old)
      if (slot != 0) Place(hashOf(slot - 1), slot - 1);
  }

  std::vector<uint32_t> slots_;  // a number + 1; 0 is a free slot
  size_t count_ = 0;
};

}  // namespace quorvex
