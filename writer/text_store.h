#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

namespace quorvex {

// Texts kept one after another in blocks that never move, so that a view
// of one stays valid as long as the store. For the many short names a run
// keeps: a std::string each would cost an allocation and its heap room.
class CTextStore {
 public:
  std::string_view Keep(std::string_view text) {
    if (text.empty()) return {};
    if (text.size() > left_) {
      // A text longer than a block gets one of its own.
      const size_t size = std::max(kBlock, text.size());
      blocks_.push_back(std::make_unique_for_overwrite<char[]>(size));
      at_ = blocks_.back().get();
      left_ = size;
    }
    char* kept = std::copy(text.begin(), text.end(), at_) - text.size();
    at_ += text.size();
    left_ -= text.size();
    return {kept, text.size()};
  }

  // Forgets every text kept, and gives back their room.
  void Clear() {
    blocks_.clear();
    at_ = nullptr;
    left_ = 0;
  }

 private:
  static constexpr size_t kBlock = 64 * 1024;
  std::vector<std::unique_ptr<char[]>> blocks_;
  char* at_ = nullptr;  // the room left in the last block
  size_t left_ = 0;
};

}  // namespace quorvex
