#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace quorvex {

// Texts kept one after the other in blocks that never move, each found by a
// 4-byte place: for many short texts (the classes' descriptions) a string
// each would cost 32 bytes and an allocation. A text is never let go before
// the shelf; one replaced leaves its room unused.
class TextShelf {
 public:
  // The place of a copy of `text`; 0 for the empty text, nullopt when the
  // shelf holds as much as places can tell apart (4 GiB).
  std::optional<uint32_t> Keep(std::string_view text);
  // The text at `place` (from Keep); empty for 0.
  std::string_view At(uint32_t place) const;

 private:
  struct Block {
    uint64_t start;  // the place of its first byte
    uint32_t size;
    std::unique_ptr<char[]> bytes;
  };
  // Room for `size` bytes at the end of the last block, making a block when needed.
  char* Room(size_t size);

  std::vector<Block> blocks_;
  uint32_t used_ = 0;  // of the last block
};

}  // namespace quorvex
