#include "model/text_shelf.h"

#include <algorithm>
#include <cstring>

namespace quorvex {

namespace {

// Blocks grow from small, so that a project with few texts keeps little
// room, to a bound, so that the unused end of the last one stays small.
constexpr size_t kFirstBlock = 256;
constexpr size_t kLastBlock = 64 * 1024;

// A text is kept as its size (7 bits a byte, the low ones first, the high
// bit set on every byte but the last) followed by its bytes.
size_t SizeBytes(size_t size) {
  size_t n = 1;
  for (; size >= 0x80; size >>= 7) ++n;
  return n;
}

}  // namespace

char* TextShelf::Room(size_t size) {
  if (!blocks_.empty() && blocks_.back().size - used_ >= size) {
    char* at = blocks_.back().bytes.get() + used_;
    used_ += static_cast<uint32_t>(size);
    return at;
  }
  const size_t grown = blocks_.empty() ? kFirstBlock : std::min<size_t>(blocks_.back().size * 2, kLastBlock);
  const size_t blockSize = std::max(grown, size);
  // Place 0 means the empty text, so the first byte kept is at place 1.
  const uint64_t start = blocks_.empty() ? 1 : blocks_.back().start + blocks_.back().size;
  if (start + blockSize > UINT32_MAX) return nullptr;
  blocks_.push_back(Block{start, static_cast<uint32_t>(blockSize), std::make_unique<char[]>(blockSize)});
  used_ = static_cast<uint32_t>(size);
  return blocks_.back().bytes.get();
}

std::optional<uint32_t> TextShelf::Keep(std::string_view text) {
  if (text.empty()) return 0;
  const size_t prefix = SizeBytes(text.size());
  char* at = Room(prefix + text.size());
  if (!at) return std::nullopt;
  const auto place = static_cast<uint32_t>(blocks_.back().start + (at - blocks_.back().bytes.get()));
  size_t size = text.size();
  for (; size >= 0x80; size >>= 7) *at++ = static_cast<char>((size & 0x7F) | 0x80);
  *at++ = static_cast<char>(size);
  std::memcpy(at, text.data(), text.size());
  return place;
}

std::string_view TextShelf::At(uint32_t place) const {
  if (place == 0) return {};
  // The last block that starts at or before the place holds it.
  auto block =
      std::upper_bound(blocks_.begin(), blocks_.end(), place, [](uint32_t p, const Block& b) { return p < b.start; });
  if (block == blocks_.begin()) return {};
  --block;
  const auto* at = reinterpret_cast<const unsigned char*>(block->bytes.get() + (place - block->start));
  size_t size = 0;
  for (int shift = 0;; shift += 7) {
    size |= static_cast<size_t>(*at & 0x7F) << shift;
    if ((*at++ & 0x80) == 0) break;
  }
  return {reinterpret_cast<const char*>(at), size};
}

}  // namespace quorvex
