/*
 * Fills a list of lines from a file, from bytes or by splitting a text, and hands out items and
 * ranges by 1-based index. Decoding is left to decoding::TextLines, whose lines are copied so that
 * the list owns its text once the decoder is gone. A pointer from Item points into the vector, so
 * adding or reloading items can make it stale.
 */
#include "components/string_list.h"

#include "components/decoding.h"

namespace quorvex {

namespace {

// The lines as items, each a copy of its text.
std::vector<CStringItem> ItemsOf(const decoding::TextLines& lines) {
  std::vector<CStringItem> items;
  items.reserve(lines.Count());
  for (size_t i = 0; i < lines.Count(); ++i) items.push_back(CStringItem{std::string(lines[i])});
  return items;
}

}  // namespace

bool CStringList::LoadFromFile(const std::string& path) {
  items_.clear();
  try {
    decoding::TextLines lines;
    if (!lines.Load(path)) return false;
    items_ = ItemsOf(lines);
    return true;
  } catch (...) {
    items_.clear();
    return false;
  }
}

void CStringList::LoadFromBytes(std::string_view bytes) {
  decoding::TextLines lines;
  lines.LoadBytes(bytes);
  items_ = ItemsOf(lines);
}

void CStringList::Split(std::string_view text, std::string_view delimiter) {
  // The old items go before `text` is read, so it must not be a view of one of them.
  items_.clear();
  if (text.empty()) return;
  if (delimiter.empty()) {
    Add(std::string(text));
    return;
  }
  size_t start = 0;
  for (;;) {
    size_t p = text.find(delimiter, start);
    if (p == std::string_view::npos) {
      Add(std::string(text.substr(start)));
      return;
    }
    Add(std::string(text.substr(start, p - start)));
    // After a delimiter at the very end, `start` equals the text's size and the next round adds an
    // empty piece: "a," gives "a" and "".
    start = p + delimiter.size();
  }
}

CStringItem* CStringList::Item(int32_t index) {
  if (index < 1 || index > Count()) return nullptr;
  return &items_[static_cast<size_t>(index - 1)];
}

const CStringItem* CStringList::Item(int32_t index) const {
  if (index < 1 || index > Count()) return nullptr;
  return &items_[static_cast<size_t>(index - 1)];
}

std::shared_ptr<CStringList> CStringList::SubList(int32_t first, int32_t last) const {
  if (first < 1 || last < first || last > Count()) return nullptr;
  auto list = std::make_shared<CStringList>();
  // Items 2 to 3 are the offsets 1 and 2: `last` serves unchanged as the end, which is not copied.
  list->items_.assign(items_.begin() + (first - 1), items_.begin() + last);
  return list;
}

}  // namespace quorvex
