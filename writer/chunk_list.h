#pragma once

#include <cstddef>
#include <memory>
#include <vector>

namespace quorvex {

// A list that grows by chunks of 2^Shift items which never move: no room
// kept for doubling, no copy when it grows, references that stay valid,
// and an item found by a shift and a mask.
template <class T, unsigned Shift = 8>
class CChunkList {
 public:
  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }

  T& operator[](size_t i) { return chunks_[i >> Shift][i & kMask]; }
  const T& operator[](size_t i) const { return chunks_[i >> Shift][i & kMask]; }

  void push_back(const T& item) {
    if ((size_ >> Shift) == chunks_.size()) chunks_.push_back(std::make_unique<T[]>(kChunk));
    chunks_[size_ >> Shift][size_ & kMask] = item;
    ++size_;
  }

  // Grows to `count` items, the new ones default-made; never shrinks.
  void GrowTo(size_t count) {
    while (chunks_.size() * kChunk < count) chunks_.push_back(std::make_unique<T[]>(kChunk));
    if (count > size_) size_ = count;
  }

  // Forgets every item, and gives back their room.
  void Clear() {
    std::vector<std::unique_ptr<T[]>>().swap(chunks_);
    size_ = 0;
  }

 private:
  static constexpr size_t kChunk = size_t{1} << Shift;
  static constexpr size_t kMask = kChunk - 1;
  std::vector<std::unique_ptr<T[]>> chunks_;
  size_t size_ = 0;
};

}  // namespace quorvex
