#include "model/block_scan.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <optional>
#include <stdexcept>

#include "components/decoding.h"
#include "components/read_ahead.h"
#include "components/text.h"
#include "model/class_module.h"
#include "model/conditional_compilation.h"
#include "model/module_source.h"
#include "model/project.h"

namespace quorvex {

namespace block_scan {

namespace {

// Adds the item lines of the block whose head is line `head` and whose end
// is line `end` (0-based) to `block`.
void AddItemLines(const ModuleSource& lines, size_t head, size_t end, BlockLines& block) {
  // Sized once, so that making a block frees nothing.
  size_t items = 0, bytes = 0;
  for (size_t k = head + 1; k < end; ++k) {
    const size_t size = text::CutComment(lines[k]).size();
    items += size > 0;
    bytes += size;
  }
  block.Reserve(items, bytes);
  for (size_t k = head + 1; k < end; ++k) block.Add(lines[k], static_cast<int32_t>(k - head));
}

std::unique_ptr<const ItemReading> Items(const ModuleSource& lines, size_t head, size_t end,
                                         std::shared_ptr<const vb_types::DefTypes> defTypes) {
  auto items = std::make_unique<ItemReading>();
  AddItemLines(lines, head, end, items->lines);
  items->defTypes = std::move(defTypes);
  return items;
}

// The line's text after `access` and the blanks after it, when it begins
// with `access`; nullopt otherwise.
std::optional<std::string_view> AfterAccess(std::string_view t, std::string_view access) {
  if (!text::StartsWithKeyword(t, access)) return std::nullopt;
  return text::TrimLeft(t.substr(access.size()));
}

// True when `t` (after any access keyword) begins with the head keyword.
bool IsHeadWord(std::string_view t, const Keywords& keywords) {
  if (!text::StartsWithKeyword(t, keywords.head)) return false;
  // An element or constant named like the keyword, "Type As Long", is no head.
  std::string_view rest = text::TrimLeft(t.substr(keywords.head.size()));
  return !text::StartsWithKeyword(rest, "As") && !rest.starts_with("=");
}

// The first byte of `t` with an ASCII capital made small; '\0' for none.
char LowerFirst(std::string_view t) { return t.empty() ? '\0' : static_cast<char>(t.front() | 0x20); }

// A line's text after "Public" (or the whole line without it) and after
// "Private", looked at once for every kind of head.
struct HeadText {
  std::string_view pub;
  std::optional<std::string_view> priv;

  HeadText(std::string_view line, bool withPrivate) {
    const std::string_view t = text::TrimLeft(line);
    pub = AfterAccess(t, "Public").value_or(t);
    if (withPrivate) priv = AfterAccess(t, "Private");
  }
};

// False only when no line of the file's bytes can be a head line of any of
// `kinds`; only the lines that hold a kind's head keyword are looked at.
// UTF-8 and Windows-1252 keep ASCII letters, blanks and line ends as the
// same bytes, so the bytes are looked at as they are; UTF-16 may always
// hold one.
bool MayHoldHead(std::string_view bytes, const std::vector<Keywords>& kinds) {
  if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF")) return true;
  const size_t first = bytes.starts_with("\xEF\xBB\xBF") ? 3 : 0;
  for (const Keywords& keywords : kinds) {
    for (size_t at = decoding::FindLettersNoCase(bytes, keywords.head, first); at != text::npos;
         at = decoding::FindLettersNoCase(bytes, keywords.head, at + 1)) {
      size_t start = at;
      while (start > first && bytes[start - 1] != '\n' && bytes[start - 1] != '\r') --start;
      const size_t end = decoding::FindLineEnd(bytes, at);
      if (IsHeadWord(HeadText(bytes.substr(start, end - start), false).pub, keywords)) return true;
    }
  }
  return false;
}

}  // namespace

// Most modules have no DefType ranges, and an item need not keep them alive then.
std::shared_ptr<const vb_types::DefTypes> NeededDefTypes(const ModuleSource& source) {
  const auto& defTypes = source.DefTypes();
  if (!defTypes) return nullptr;
  for (char letter = 'A'; letter <= 'Z'; ++letter)
    if (defTypes->TypeOf(std::string_view(&letter, 1)) != "Variant") return defTypes;
  return nullptr;
}

PackedText PackText(std::string_view text) {
  if (text.empty()) return nullptr;
  const auto size = static_cast<uint32_t>(text.size());
  if (size != text.size()) throw std::length_error("a text beyond 4 GiB");
  std::unique_ptr<char[]> packed(new char[sizeof size + size]);
  std::memcpy(packed.get(), &size, sizeof size);
  std::memcpy(packed.get() + sizeof size, text.data(), size);
  return packed;
}

std::string_view UnpackText(const PackedText& text) {
  if (!text) return {};
  uint32_t size = 0;
  std::memcpy(&size, text.get(), sizeof size);
  return std::string_view(text.get() + sizeof size, size);
}

void BlockLines::Add(std::string_view line, int32_t offset) {
  line = text::CutComment(line);
  if (line.empty()) return;
  if (count_ == items_ || line.size() > bytes_ - size_)
    Reserve(count_ == items_ ? 2 * size_t{count_} + 4 : items_, std::max(2 * size_t{size_}, size_ + line.size()));
  std::memcpy(Text() + size_, line.data(), line.size());
  size_ += static_cast<uint32_t>(line.size());
  data_[count_++] = Item{size_, offset};
}

void BlockLines::Reserve(size_t items, size_t bytes) {
  items = std::max(items, size_t{count_});
  bytes = std::max(bytes, size_t{size_});
  if (items == items_ && bytes == bytes_) return;
  if (items > INT32_MAX || bytes > UINT32_MAX) throw std::length_error("block too large");
  // Records and text in one buffer of whole records.
  const size_t records = items + (bytes + sizeof(Item) - 1) / sizeof(Item);
  std::unique_ptr<Item[]> data(new Item[records]);
  if (count_ > 0) std::memcpy(data.get(), data_.get(), count_ * sizeof(Item));
  if (size_ > 0) std::memcpy(reinterpret_cast<char*>(data.get() + items), Text(), size_);
  data_ = std::move(data);
  items_ = static_cast<uint32_t>(items);
  bytes_ = static_cast<uint32_t>((records - items) * sizeof(Item));
}

bool IsHeadLine(std::string_view line, const Keywords& keywords) {
  return IsHeadWord(HeadText(line, false).pub, keywords);
}

bool IsPrivateHeadLine(std::string_view line, const Keywords& keywords) {
  const auto after = AfterAccess(text::TrimLeft(line), "Private");
  return after && IsHeadWord(*after, keywords);
}

const Keywords* HeadOf(std::string_view line, std::initializer_list<const Keywords*> kinds) {
  const HeadText head(line, true);
  for (const Keywords* k : kinds)
    if (IsHeadWord(head.pub, *k) || (head.priv && IsHeadWord(*head.priv, *k))) return k;
  return nullptr;
}

bool IsEndLine(std::string_view line, const Keywords& keywords) {
  std::string_view t = text::TrimLeft(line);
  // The cheap test first: most lines do not begin with the keyword at all.
  if (!text::StartsWithNoCase(t, keywords.end)) return false;
  return text::StartsWithKeyword(text::CutComment(t), keywords.end);
}

std::string_view HeadName(std::string_view line, const Keywords& keywords) {
  std::string_view t = text::CutComment(line);
  size_t at = text::FindNoCase(t, keywords.head);
  if (at == text::npos) return {};
  t = text::Trim(t.substr(at + keywords.head.size()));
  if (t.size() >= 2 && t.front() == '[' && t.back() == ']') t = t.substr(1, t.size() - 2);
  return t;
}

namespace {

// Each kind is looked for on its own: from a head line, the first end line
// after it closes the block, and a further head line before that means the
// first has none (the further one is a head again). All kinds go through
// the lines together, so a line is trimmed and its access keyword read once.
void Scan(const ModuleSource& lines, const std::string& file, const std::shared_ptr<CClass>& owner,
          const std::vector<Keywords>& kinds, bool withPrivate, bool withItems, const MakeKindItem& make) {
  struct Open {
    size_t head;
    bool isPublic;
  };
  std::vector<std::optional<Open>> open(kinds.size());                // per kind: the head whose end is looked for
  std::optional<std::shared_ptr<const vb_types::DefTypes>> defTypes;  // worked out at the first block with items
  std::shared_ptr<const BlockFile> shared;                            // made at the first block
  // A head or end line begins with an access keyword, a head or an end
  // keyword; a line with any other first letter, most lines, is passed by.
  std::string firsts = "p";  // "Public", "Private"
  for (const Keywords& k : kinds) firsts += {LowerFirst(k.head), LowerFirst(k.end)};
  for (size_t i = lines.Header().codeStart; i < lines.Count(); ++i) {
    const std::string_view line = lines[i];
    if (firsts.find(LowerFirst(text::TrimLeft(line))) == std::string::npos) continue;
    const HeadText head(line, withPrivate);
    for (size_t k = 0; k < kinds.size(); ++k) {
      if (open[k] && IsEndLine(line, kinds[k])) {
        if (!shared) shared = std::make_shared<const BlockFile>(BlockFile{owner, PackText(file)});
        if (withItems && !defTypes) defTypes = NeededDefTypes(lines);
        const Open& o = *open[k];
        make(k, Block{PackText(HeadName(lines[o.head], kinds[k])),
                      withItems ? Items(lines, o.head, i, *defTypes) : nullptr, shared,
                      static_cast<int32_t>(o.head + 1), o.isPublic});
        open[k].reset();
        continue;
      }
      const bool isPublic = IsHeadWord(head.pub, kinds[k]);
      if (isPublic || (head.priv && IsHeadWord(*head.priv, kinds[k]))) open[k] = Open{i, isPublic};
    }
  }
}

}  // namespace

void ScanModule(const ModuleSource& lines, const std::string& file, const std::vector<Keywords>& kinds,
                bool withPrivate, const MakeKindItem& make) {
  Scan(lines, file, nullptr, kinds, withPrivate, true, make);
}

// The scan's rule for one kind from one head: the first end line after it
// closes the block; a further head line before that leaves it without one.
bool ReadItemLines(const ModuleSource& source, int32_t line, std::string_view name, const Keywords& keywords,
                   BlockLines& out) {
  if (line < 1) return false;
  const size_t head = static_cast<size_t>(line) - 1;
  if (head < source.Header().codeStart || head >= source.Count()) return false;
  if (!IsHeadLine(source[head], keywords) || HeadName(source[head], keywords) != name) return false;
  for (size_t i = head + 1; i < source.Count(); ++i) {
    const std::string_view t = source[i];
    if (IsEndLine(t, keywords)) {
      AddItemLines(source, head, i, out);
      return true;
    }
    if (IsHeadLine(t, keywords)) return false;
  }
  return false;
}

std::optional<ItemReading> ReadItems(const CClass& owner, const Keywords& keywords, std::string_view name, int32_t line,
                                     std::string_view what) {
  const auto source = owner.Source();
  ItemReading read;
  if (source && ReadItemLines(*source, line, name, keywords, read.lines)) {
    read.defTypes = NeededDefTypes(*source);
    return read;
  }
  if (const auto project = owner.Project())
    project->DiagnosticsSink()->Warn(owner.File(), line,
                                     std::string(what) + " " + Quote(name) + " are left out: the file " +
                                         (source ? "no longer holds it at this line" : "can no longer be read"));
  return std::nullopt;
}

const ItemReading* KeptOrRead(const ItemReading* kept, std::optional<ItemReading>& read, const CClass& owner,
                              const Keywords& keywords, std::string_view name, int32_t line, std::string_view what) {
  if (kept) return kept;
  read = ReadItems(owner, keywords, name, line, what);
  return read ? &*read : nullptr;
}

void ScanModule(const ModuleSource& lines, const std::string& file, const Keywords& keywords, bool withPrivate,
                const MakeItem& make) {
  ScanModule(lines, file, {keywords}, withPrivate, [&make](size_t, Block block) { make(std::move(block)); });
}

namespace {

// What one file gave: its blocks of each kind and the warnings its reading found.
struct FileBlocks {
  std::vector<std::vector<Block>> found;
  std::optional<DeferredWarnings> warnings;  // this may run on a thread of its own
};

FileBlocks ScanFile(const std::shared_ptr<CClass>& owner, const std::vector<Keywords>& kinds, bool withItems) {
  const CClass& cls = *owner;
  FileBlocks out;
  out.found.resize(kinds.size());
  ModuleSource lines;
  {
    // A file in which no line can be a head line has no block: it is not
    // decoded or split at all. One that cannot be read has none either.
    const decoding::ReusedRead read(cls.File());
    if (!MayHoldHead(read.Bytes(), kinds)) return out;
    out.warnings.emplace(cls.Compile());
    lines.LoadBytes(read.Bytes(), cls.File(), out.warnings->Context());
  }
  if (!lines.Header().exposed) return out;
  Scan(lines, cls.File(), owner, kinds, false, withItems,
       [&](size_t k, Block block) { out.found[k].push_back(std::move(block)); });
  return out;
}

// What the blocks of one scan may keep. It is spent on the pass's thread
// in file order, so which blocks keep their items does not depend on the
// threads; they are only told when it is spent, to make no more items.
class Budget {
 public:
  explicit Budget(size_t bytes) : left_(bytes), spent_(bytes == 0) {}
  bool Spent() const { return spent_.load(std::memory_order_relaxed); }
  void Charge(Block& block) {
    const size_t bytes = block.items ? block.items->Bytes() : 0;
    if (!Spent() && block.items && bytes <= left_) {
      left_ -= bytes;
      return;
    }
    spent_.store(true, std::memory_order_relaxed);
    block.items.reset();
  }

 private:
  size_t left_;
  std::atomic<bool> spent_;
};

}  // namespace

void ScanKinds(NClasses& classes, const std::vector<Keywords>& kinds, std::vector<std::vector<Block>>& found,
               int threads, size_t budget) {
  if (classes.Count() == 0) classes.Refresh();
  found.clear();
  found.resize(kinds.size());
  const std::vector<std::shared_ptr<CClass>> items(classes.begin(), classes.end());
  Budget kept(budget);  // outlives the threads
  ReadAhead<FileBlocks> ahead(items.size(), threads,
                              [&](size_t i) { return ScanFile(items[i], kinds, !kept.Spent()); });
  for (size_t i = 0; i < items.size(); ++i) {
    std::optional<FileBlocks> file = ahead.Take(i);
    if (!file) continue;
    if (file->warnings) file->warnings->PassOn();
    for (size_t k = 0; k < kinds.size(); ++k)
      for (Block& block : file->found[k]) {
        kept.Charge(block);
        found[k].push_back(std::move(block));
      }
  }
}

size_t KeptBytes(const std::vector<Block>& blocks) {
  size_t bytes = 0;
  for (const Block& block : blocks)
    if (block.items) bytes += block.items->Bytes();
  return bytes;
}

}  // namespace block_scan

}  // namespace quorvex
