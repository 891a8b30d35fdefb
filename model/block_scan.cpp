#include "model/block_scan.h"

#include <optional>

#include "components/decoding.h"
#include "components/read_ahead.h"
#include "components/text.h"
#include "model/class_module.h"
#include "model/conditional_compilation.h"
#include "model/module_source.h"

namespace quorvex {

namespace block_scan {

namespace {

// The item lines of the block whose head is line `head` and whose end is
// line `end` (0-based).
std::shared_ptr<const BlockLines> ItemLines(const ModuleSource& lines, size_t head, size_t end) {
  auto block = std::make_shared<BlockLines>();
  // Sized once, so that making a block frees nothing.
  size_t items = 0, bytes = 0;
  for (size_t k = head + 1; k < end; ++k) {
    const size_t size = text::CutComment(lines[k]).size();
    items += size > 0;
    bytes += size;
  }
  block->Reserve(items, bytes);
  for (size_t k = head + 1; k < end; ++k) block->Add(lines[k], static_cast<int32_t>(k - head));
  return block;
}

// The module's DefType ranges, or nullptr when they give every name
// Variant, as no ranges do: most modules have none, and a block need not
// keep them alive then.
std::shared_ptr<const vb_types::DefTypes> NeededDefTypes(const ModuleSource& lines) {
  const auto& defTypes = lines.DefTypes();
  if (!defTypes) return nullptr;
  for (char letter = 'A'; letter <= 'Z'; ++letter)
    if (defTypes->TypeOf(std::string_view(&letter, 1)) != "Variant") return defTypes;
  return nullptr;
}

// True when `t` (unindented) begins with `word`, tested on its first letter first.
bool BeginsWith(std::string_view t, std::string_view word) {
  return !t.empty() && (t.front() | 0x20) == (word.front() | 0x20) && text::StartsWithKeyword(t, word);
}

// True when the line, after `access` (when `t` begins with it, or always
// when `required`), begins with the head keyword.
bool HeadAfter(std::string_view line, std::string_view access, bool required, const Keywords& keywords) {
  std::string_view t = text::TrimLeft(line);
  if (BeginsWith(t, access))
    t = text::TrimLeft(t.substr(access.size()));
  else if (required)
    return false;
  if (!BeginsWith(t, keywords.head)) return false;
  // An element or constant named like the keyword, "Type As Long", is no head.
  std::string_view rest = text::TrimLeft(t.substr(keywords.head.size()));
  return !text::StartsWithKeyword(rest, "As") && !rest.starts_with("=");
}

// False only when no line of the file's bytes can be a head line. UTF-8 and
// Windows-1252 keep ASCII letters, blanks and line ends as the same bytes,
// so the bytes are looked at as they are; UTF-16 may always hold one.
bool MayHoldHead(std::string_view bytes, const Keywords& keywords) {
  if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF")) return true;
  for (size_t start = bytes.starts_with("\xEF\xBB\xBF") ? 3 : 0; start < bytes.size();) {
    const size_t end = decoding::FindLineEnd(bytes, start);
    if (IsHeadLine(bytes.substr(start, end - start), keywords)) return true;
    start = end + 1;
  }
  return false;
}

}  // namespace

void BlockLines::Add(std::string_view line, int32_t offset) {
  line = text::CutComment(line);
  if (line.empty()) return;
  text_.append(line);
  items_.push_back(Item{text_.size(), offset});
}

void BlockLines::Reserve(size_t items, size_t bytes) {
  items_.reserve(items);
  text_.reserve(bytes);
}

bool IsHeadLine(std::string_view line, const Keywords& keywords) { return HeadAfter(line, "Public", false, keywords); }

bool IsPrivateHeadLine(std::string_view line, const Keywords& keywords) {
  return HeadAfter(line, "Private", true, keywords);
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

void ScanModule(const ModuleSource& lines, const std::string& file, const Keywords& keywords, bool withPrivate,
                const MakeItem& make) {
  const size_t count = lines.Count();
  auto isHead = [&](std::string_view line, bool& isPublic) {
    isPublic = IsHeadLine(line, keywords);
    return isPublic || (withPrivate && IsPrivateHeadLine(line, keywords));
  };
  std::optional<std::shared_ptr<const vb_types::DefTypes>> defTypes;  // worked out at the first block
  for (size_t i = lines.Header().codeStart; i < count; ++i) {
    std::string_view line = lines[i];
    bool isPublic = false, nextPublic = false;
    if (!isHead(line, isPublic)) continue;
    // The end line is the first one after the head. A further head line
    // before it means this head has none; the scan goes on at that line, so
    // every line is looked at a bounded number of times.
    size_t j = i + 1;
    bool ended = false;
    for (; j < count; ++j) {
      std::string_view next = lines[j];
      if (IsEndLine(next, keywords)) {
        ended = true;
        break;
      }
      if (isHead(next, nextPublic)) break;
    }
    if (ended) {
      if (!defTypes) defTypes = NeededDefTypes(lines);
      make(Block{std::string(HeadName(line, keywords)), ItemLines(lines, i, j), file, static_cast<int32_t>(i + 1),
                 *defTypes, isPublic});
    }
    i = ended ? j : j - 1;
  }
}

namespace {

// What one file gave: its blocks of each kind and the warnings its reading found.
struct FileBlocks {
  std::vector<std::vector<Block>> found;
  std::optional<DeferredWarnings> warnings;  // this may run on a thread of its own
};

FileBlocks ScanFile(const CClass& cls, const std::vector<Keywords>& kinds) {
  FileBlocks out;
  out.found.resize(kinds.size());
  std::string bytes;
  decoding::ReadFileBytes(cls.File(), bytes);
  // A file in which no line can be a head line has no block: it is not
  // decoded or split at all.
  bool may = false;
  for (const Keywords& keywords : kinds) may = may || MayHoldHead(bytes, keywords);
  if (!may) return out;
  out.warnings.emplace(cls.Compile());
  ModuleSource lines;
  lines.LoadBytes(std::move(bytes), cls.File(), out.warnings->Context());
  if (!lines.Header().exposed) return out;
  for (size_t k = 0; k < kinds.size(); ++k)
    ScanModule(lines, cls.File(), kinds[k], false, [&](Block block) { out.found[k].push_back(std::move(block)); });
  return out;
}

}  // namespace

void ScanKinds(NClasses& classes, const std::vector<Keywords>& kinds, std::vector<std::vector<Block>>& found,
               int threads) {
  if (classes.Count() == 0) classes.Refresh();
  found.assign(kinds.size(), {});
  const std::vector<std::shared_ptr<CClass>> items(classes.begin(), classes.end());
  ReadAhead<FileBlocks> ahead(items.size(), threads, [&](size_t i) { return ScanFile(*items[i], kinds); });
  for (size_t i = 0; i < items.size(); ++i) {
    std::optional<FileBlocks> file = ahead.Take(i);
    if (!file) continue;
    if (file->warnings) file->warnings->PassOn();
    for (size_t k = 0; k < kinds.size(); ++k)
      for (Block& block : file->found[k]) {
        block.owner = items[i];
        found[k].push_back(std::move(block));
      }
  }
}

}  // namespace block_scan

}  // namespace quorvex
