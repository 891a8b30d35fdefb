#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace quorvex {

// A text kept in a CTextStore, by its place there: half the room of a view,
// for the tables that keep one or more per item.
struct StoredText {
  uint32_t at = 0;
  uint32_t size = 0;
  bool empty() const { return size == 0; }
};

// Texts kept one after another in blocks that never move, so that a view
// of one stays valid as long as the store. For the many short names a run
// keeps: a std::string each would cost an allocation and its heap room.
class CTextStore {
 public:
  // Keeps `text`; the view is valid as long as the store.
  std::string_view Keep(std::string_view text) { return View(Store(text)); }

  // Keeps `text`; View gives it back.
  StoredText Store(std::string_view text) {
    if (text.empty()) return {};
    if (text.size() > left_) AddBlock(text.size());
    std::copy(text.begin(), text.end(), at_);
    const StoredText kept{next_, static_cast<uint32_t>(text.size())};
    at_ += text.size();
    left_ -= text.size();
    next_ += kept.size;
    kept_ += kept.size;
    return kept;
  }

  // The bytes of all texts kept.
  size_t KeptBytes() const { return kept_; }

  std::string_view View(StoredText text) const {
    if (text.size == 0) return {};
    return {slices_[text.at >> kShift] + (text.at & (kBlock - 1)), text.size};
  }

  // Forgets every text kept, and gives back their room.
  void Clear() {
    blocks_.clear();
    slices_.clear();
    at_ = nullptr;
    left_ = 0;
    next_ = 0;
    kept_ = 0;
  }

 private:
  // Places count in blocks: a place's block is found by a shift. A text
  // longer than a block gets a run of whole blocks of its own.
  static constexpr uint32_t kShift = 16;
  static constexpr size_t kBlock = size_t{1} << kShift;

  void AddBlock(size_t size) {
    const size_t count = (size + kBlock - 1) / kBlock;
    if (slices_.size() + count > (size_t{UINT32_MAX} >> kShift)) throw std::length_error("text store full");
    blocks_.push_back(std::make_unique_for_overwrite<char[]>(count * kBlock));
    at_ = blocks_.back().get();
    left_ = count * kBlock;
    next_ = static_cast<uint32_t>(slices_.size() << kShift);
    for (size_t i = 0; i < count; ++i) slices_.push_back(at_ + i * kBlock);
  }

  std::vector<std::unique_ptr<char[]>> blocks_;
  std::vector<char*> slices_;  // the start of each block's worth of places
  char* at_ = nullptr;         // the room left in the last block
  size_t left_ = 0;
  uint32_t next_ = 0;  // the place of the next text kept
  size_t kept_ = 0;
};

}  // namespace quorvex
