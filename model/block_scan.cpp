#include "model/block_scan.h"

#include "components/decoding.h"
#include "components/text.h"
#include "model/class_module.h"

namespace quorvex {

namespace block_scan {

namespace {

constexpr std::string_view kExposed = "Attribute VB_Exposed";

// The lines first..last (0-based, both included) as the block's own list.
std::shared_ptr<CStringList> BlockLines(const decoding::TextLines& lines, size_t first, size_t last) {
  auto block = std::make_shared<CStringList>();
  block->Reserve(last - first + 1);
  for (size_t k = first; k <= last; ++k) block->Add(std::string(lines[k]));
  return block;
}

// Scans one class file; `exposed` carries over from file to file.
void ScanFile(const decoding::TextLines& lines, const std::shared_ptr<CClass>& owner, const Keywords& keywords,
              bool& exposed, const MakeItem& make) {
  const size_t count = lines.Count();
  for (size_t i = 0; i < count; ++i) {
    std::string_view line = lines[i];
    if (!exposed) {
      exposed = text::StartsWithNoCase(line, kExposed);
      continue;
    }
    if (!IsHeadLine(line, keywords)) continue;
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
      if (IsHeadLine(next, keywords)) break;
    }
    if (ended)
      make(std::string(HeadName(line, keywords)), BlockLines(lines, i, j), owner->File(), static_cast<int32_t>(i + 1),
           owner);
    i = ended ? j : j - 1;
  }
}

}  // namespace

bool IsHeadLine(std::string_view line, const Keywords& keywords) {
  return text::StartsWithKeyword(line, keywords.head);
}

bool IsEndLine(std::string_view line, const Keywords& keywords) {
  std::string_view t = text::TrimLeft(line);
  // The cheap test first: most lines do not begin with the keyword at all.
  if (!text::StartsWithNoCase(t, keywords.end)) return false;
  return text::StartsWithKeyword(text::CutComment(t), keywords.end);
}

std::string_view HeadName(std::string_view line, const Keywords& keywords) {
  std::string_view t = text::CutComment(line);
  return t.size() <= keywords.head.size() ? std::string_view() : text::Trim(t.substr(keywords.head.size()));
}

void Scan(NClasses& classes, const Keywords& keywords, const MakeItem& make) {
  if (classes.Count() == 0) classes.Refresh();
  bool exposed = false;
  std::string bytes;          // one buffer for every file of the scan
  decoding::TextLines lines;  // and one for its lines
  for (const std::shared_ptr<CClass>& cls : classes) {
    decoding::ReadFileBytes(cls->File(), bytes);
    // Once the exposed line has been seen, a file in which no line can begin
    // with the head keyword has no block: it is not decoded or split at all.
    if (exposed && !decoding::MayHoldLineStartingWith(bytes, keywords.head)) continue;
    lines.LoadBytes(std::move(bytes));
    ScanFile(lines, cls, keywords, exposed, make);
  }
}

}  // namespace block_scan

}  // namespace quorvex
