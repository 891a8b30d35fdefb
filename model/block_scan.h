#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "components/text.h"

namespace quorvex {
class ModuleSource;
namespace vb_types {
class DefTypes;
}
}  // namespace quorvex

namespace quorvex {

class CClass;
class NClasses;

// The one scan behind the public user-defined types and the public
// enumerations of a project: it finds every block that begins with a head
// line ("Public Type Name", or "Type Name", which VB makes public) and ends
// with an end line ("End Type") in the source files of the exposed modules,
// and hands each one over to be made an item.
namespace block_scan {

struct Keywords {
  std::string_view head;  // "Type", "Enum"
  std::string_view end;   // "End Type", "End Enum"
};
inline constexpr Keywords kTypeKeywords{"Type", "End Type"};
inline constexpr Keywords kEnumKeywords{"Enum", "End Enum"};

// The item lines of a block: the lines between its head line and its end
// line, each cut at its comment and trimmed, without those left empty
// (blank or a comment alone); each with its offset, counted in lines from
// the head line (1 for the line after it). One buffer holds their records
// and then their text, so that a block costs one allocation besides itself.
class BlockLines {
 public:
  BlockLines() = default;
  BlockLines(const BlockLines&) = delete;
  BlockLines& operator=(const BlockLines&) = delete;
  BlockLines(BlockLines&& other) noexcept { *this = std::move(other); }
  BlockLines& operator=(BlockLines&& other) noexcept {
    data_ = std::move(other.data_);
    items_ = std::exchange(other.items_, 0);
    bytes_ = std::exchange(other.bytes_, 0);
    count_ = std::exchange(other.count_, 0);
    size_ = std::exchange(other.size_, 0);
    return *this;
  }

  // Makes room for `items` lines of `bytes` bytes in all (once cut and
  // trimmed); std::length_error beyond 4 GiB of text or 2^31 lines.
  void Reserve(size_t items, size_t bytes);
  void Add(std::string_view line, int32_t offset);
  size_t Count() const { return count_; }
  // The bytes it takes, itself included.
  size_t Bytes() const { return sizeof(*this) + items_ * sizeof(Item) + bytes_; }
  // Calls `f(line, offset)` for each item line in file order.
  template <class F>
  void ForEach(F&& f) const {
    const char* text = Text();
    uint32_t start = 0;
    for (uint32_t k = 0; k < count_; ++k) {
      const Item& item = data_[k];
      f(std::string_view(text + start, item.end - start), item.offset);
      start = item.end;
    }
  }

 private:
  struct Item {
    uint32_t end;  // in the text
    int32_t offset;
  };
  const char* Text() const { return reinterpret_cast<const char*>(data_.get() + items_); }
  char* Text() { return reinterpret_cast<char*>(data_.get() + items_); }

  std::unique_ptr<Item[]> data_;    // items_ records, then bytes_ bytes of text
  uint32_t items_ = 0, bytes_ = 0;  // the room
  uint32_t count_ = 0, size_ = 0;   // what is used
};

// The bytes of item lines the blocks of one project keep from its scan. The
// blocks found beyond it keep none and read theirs from the class file when
// they are refreshed: an ordinary project reads each file once, and a large
// one does not hold its files' contents until its blocks are walked.
inline constexpr size_t kKeptLinesBudget = size_t{1} << 20;

// A block's items as read: its item lines and the module's DefType ranges
// (see NeededDefTypes).
struct ItemReading {
  BlockLines lines;
  std::shared_ptr<const vb_types::DefTypes> defTypes;
  size_t Bytes() const { return sizeof(*this) - sizeof(lines) + lines.Bytes(); }
};

// A text in a pointer's room: one allocation holds its length and its
// bytes (an empty text has none). Structures and enumerations keep their
// names and paths so: most are too long for a std::string to hold in its
// own 32 bytes, and it would allocate their bytes besides.
using PackedText = std::unique_ptr<const char[]>;
PackedText PackText(std::string_view text);
std::string_view UnpackText(const PackedText& text);

// What the blocks of one module file share, made once for all of them: the
// class that declares them (none for a standard module) and its path.
struct BlockFile {
  std::weak_ptr<CClass> owner;
  PackedText path;
};

// One block found: its name, its items (nullptr when ScanKinds found it
// beyond its budget), its module file and the 1-based number of the head
// line in it.
struct Block {
  PackedText name;
  std::unique_ptr<const ItemReading> items;
  std::shared_ptr<const BlockFile> file;
  int32_t line = 0;
  bool isPublic = true;  // false for a "Private" head
};
using MakeItem = std::function<void(Block block)>;                   // for ScanModule
using MakeKindItem = std::function<void(size_t kind, Block block)>;  // the same, with the kind's index

// True when `line` is a public head line: at any indentation, "Public" or
// no access keyword, then the head keyword, ending at a word end.
bool IsHeadLine(std::string_view line, const Keywords& keywords);
// The same for a "Private" head line.
bool IsPrivateHeadLine(std::string_view line, const Keywords& keywords);
// The first of `kinds` whose head line, public or private, `line` is;
// nullptr when it is none. The line's access keyword is read once.
const Keywords* HeadOf(std::string_view line, std::initializer_list<const Keywords*> kinds);
// True when `line` is an end line: after the comment is cut and the text
// trimmed, it begins with the end keyword, ending at a word end.
bool IsEndLine(std::string_view line, const Keywords& keywords);
// The name a head line gives: the text after the head keyword, comment cut,
// trimmed, square brackets removed.
std::string_view HeadName(std::string_view line, const Keywords& keywords);

// Goes through the module files of `classes` (refreshed first when empty) in
// order, each read and decoded once, and gives every public block of each
// kind of the exposed ones (VB_Exposed = True), in file order, from the line
// after the header's attribute lines: `found[k]` gets the blocks of
// `kinds[k]`. A head line without an end line after it, before the next head
// line, gives nothing; the next head line is still found. The blocks keep
// their items, in the order the files come (each file's kinds in the order
// of `kinds`), while these take no more than `budget` bytes in all (see
// kKeptLinesBudget); from the first block beyond it on, none keeps them.
// `threads` threads read and scan the files ahead of the pass; the blocks,
// the items they keep and the warnings are the same with any number.
void ScanKinds(NClasses& classes, const std::vector<Keywords>& kinds, std::vector<std::vector<Block>>& found,
               int threads, size_t budget);
// The bytes the items of `blocks` take.
size_t KeptBytes(const std::vector<Block>& blocks);

// The item lines of the public block of `keywords` whose head is the
// 1-based line `line` of `source`, named `name`: what the scan finds there
// in that source. False (and `out` untouched) when that line is no such
// head, or no end line follows it before the next head.
bool ReadItemLines(const ModuleSource& source, int32_t line, std::string_view name, const Keywords& keywords,
                   BlockLines& out);
// The module's DefType ranges, or nullptr when they give every name
// Variant, as no ranges do.
std::shared_ptr<const vb_types::DefTypes> NeededDefTypes(const ModuleSource& source);

// Reads the items of the block of `keywords` named `name` at 1-based `line`
// of `owner`'s class file as it is now (through the project's readings
// while it holds them: see CClass::Source). Nullopt when the file cannot be
// read or no longer holds that block there; the project's warnings then
// say that `what` ("the elements of structure") of `name` are left out.
std::optional<ItemReading> ReadItems(const CClass& owner, const Keywords& keywords, std::string_view name, int32_t line,
                                     std::string_view what);
// `kept` when the block kept its items, else what ReadItems gives, held in
// `read`; nullptr when neither gives them.
const ItemReading* KeptOrRead(const ItemReading* kept, std::optional<ItemReading>& read, const CClass& owner,
                              const Keywords& keywords, std::string_view name, int32_t line, std::string_view what);

// The same as ScanKinds for the code of one module already read, every
// block with its items; `withPrivate` also hands over the blocks of
// "Private" heads.
void ScanModule(const ModuleSource& lines, const std::string& file, const Keywords& keywords, bool withPrivate,
                const MakeItem& make);
// The same for several kinds at once: `make` is told the index of the kind.
void ScanModule(const ModuleSource& lines, const std::string& file, const std::vector<Keywords>& kinds,
                bool withPrivate, const MakeKindItem& make);

}  // namespace block_scan

}  // namespace quorvex
